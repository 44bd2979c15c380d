"""Fixtures of the module's tests."""
import pytest


@pytest.fixture
def dask_cluster():
    """A scheduler and two single-thread worker processes on 127.0.0.1, and a
    client connected to them; everything is stopped by process id after the test."""
    pytest.importorskip("distributed")
    from distributed import Client

    from dask_processes import DaskProcesses

    with DaskProcesses(workers=2, threads=1) as processes:
        with Client(processes.address, timeout=60, set_as_default=False) as client:
            client.processes = processes
            yield client
