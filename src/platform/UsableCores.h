#pragma once
// How many CPUs this process may run on: the default number of threads of a
// study in every program.

namespace flarvik {

// The CPUs of the process's affinity mask (taskset, cgroup cpusets, Slurm's
// allocation), at least 1; the machine's count where the mask cannot be read.
unsigned UsableCores();

}  // namespace flarvik
