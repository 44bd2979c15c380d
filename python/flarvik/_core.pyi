# Types of the compiled part of flarvik (the package wraps it; import flarvik).
import os
from typing import Any, Callable, ClassVar, Optional, Sequence, Tuple, Union

import numpy
import numpy.typing

from ._errors import FileOpenError as FileOpenError

_Path = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]
_Integer = Any  # anything operator.index takes: int, numpy integers

__version__: str
# The study folder's file names and the settings a study varies, from the study library.
STUDY_FILES: Tuple[str, ...]
SHARD_FILES: Tuple[str, ...]
RUNS_FILE: str
GENERATIONS_FILE: str
MAPS_FILE: str
FLOWS_FILE: str
STUDY_FILE: str
BOARD_FILE: str
ASSIGN_FILE: str
MAX_STUDY_JSON_BYTES: int
BOARDS_FOLDER: str
BOARD_STUDIES_FOLDER: str
PEAK_FLOW_PREFIX: str
FIRE_REACHED_PREFIX: str
STUDY_SETTINGS: Tuple[dict[str, Any], ...]
SETTING_ROWS: Tuple[dict[str, Any], ...]

class BoardFormatError(ValueError): ...
class FileCreateError(OSError): ...
class StudyFolderError(OSError): ...

class Board:
    def __init__(self, cols: Optional[_Integer] = None, rows: Optional[_Integer] = None, *,
                 width: Optional[_Integer] = None, height: Optional[_Integer] = None) -> None: ...
    @staticmethod
    def load(path: _Path) -> Board: ...
    @staticmethod
    def from_text(data: bytes, name: str = "<text>") -> Board: ...
    @staticmethod
    def from_arrays(*, fire: Optional[numpy.typing.ArrayLike] = None, person: Optional[numpy.typing.ArrayLike] = None,
                    wall: Optional[numpy.typing.ArrayLike] = None) -> Board: ...
    def save(self, path: _Path) -> None: ...
    def to_text(self) -> bytes: ...
    def set(self, row: _Integer, column: _Integer, *, fire: Optional[_Integer] = None,
            person: Optional[_Integer] = None, wall: Optional[_Integer] = None) -> None: ...
    @property
    def cols(self) -> int: ...
    @property
    def rows(self) -> int: ...
    @property
    def width(self) -> int: ...
    @property
    def height(self) -> int: ...
    @property
    def shape(self) -> Tuple[int, int]: ...
    fire: numpy.ndarray
    person: numpy.ndarray
    wall: numpy.ndarray
    def copy(self) -> Board: ...
    def __copy__(self) -> Board: ...
    def __deepcopy__(self, memo: Any) -> Board: ...
    def __eq__(self, other: object) -> bool: ...
    def __getstate__(self) -> Tuple[int, int, bytes]: ...
    def __setstate__(self, state: Tuple[int, int, bytes]) -> None: ...

class Settings:
    names: ClassVar[Tuple[str, ...]]
    lonely: int
    crowd: int
    birth_min: int
    birth_max: int
    span_cols: int
    span_rows: int
    burns: int
    exit_seek: int
    fire_color: int
    person_color: int
    burning_person_color: int
    wall_color: int
    floor_color: int
    group: bool
    model: str
    cell_size: float
    friction: float
    sensitivity: float
    speed_mean: float
    speed_sd: float
    speed_min: float
    speed_max: float
    premovement_min: float
    premovement_max: float
    door_flow: float
    assign: list[tuple[int, int, int, int]]
    def __init__(self, *, lonely: _Integer = 1, crowd: _Integer = 3, birth_min: _Integer = 3,
                 birth_max: _Integer = 4, span_cols: _Integer = 52, span_rows: _Integer = 52,
                 burns: _Integer = 5, exit_seek: _Integer = 50, fire_color: _Integer = 0x0000FF,
                 person_color: _Integer = 0xFF0000, burning_person_color: _Integer = 0x00FFFF,
                 wall_color: _Integer = 0x808080, floor_color: _Integer = 0xFFFFFF,
                 group: Union[bool, _Integer] = False, model: str = "classic", cell_size: float = 0.5,
                 friction: float = 0.2, sensitivity: float = 10.0, speed_mean: float = 1.33,
                 speed_sd: float = 0.0, speed_min: float = 0.5, speed_max: float = 2.0,
                 premovement_min: float = 0.0, premovement_max: float = 0.0, door_flow: float = 1.33,
                 assign: Union[_Path, Sequence[Tuple[int, int, int, int]], None] = None) -> None: ...
    def as_dict(self) -> dict[str, Union[int, bool, float, str]]: ...
    def replace(self, **values: Any) -> Settings: ...
    def batch_args(self) -> list[str]: ...
    def __eq__(self, other: object) -> bool: ...

def run(board: Board, settings: Settings, generations: int, seed: Optional[int] = None,
        figures: bool = False, trajectories: bool = False) -> Tuple[numpy.ndarray, Board, int,
                                                                   Optional[dict[str, Any]],
                                                                   Optional[dict[str, numpy.ndarray]],
                                                                   Optional[dict[str, numpy.ndarray]]]: ...
def plan_study(request: dict[str, Any]) -> int: ...
def write_study(folder: _Path, board: Board, request: dict[str, Any], threads: int = 1,
                shard: Optional[Tuple[int, int]] = None,
                progress: Optional[Callable[[int, int], Any]] = None, overwrite: bool = False) -> None: ...
def write_board_set(folder: _Path, boards: Sequence[Tuple[str, str, Board]], request: dict[str, Any],
                    threads: int = 1, shard: Optional[Tuple[int, int]] = None,
                    progress: Optional[Callable[[int, int], Any]] = None, overwrite: bool = False) -> None: ...
def is_board_set(folder: _Path) -> bool: ...
def board_labels(files: Sequence[str]) -> list[str]: ...
def merge_study(out: _Path, shards: Sequence[_Path], overwrite: bool = False) -> None: ...
def check_study(folder: _Path) -> None: ...
def write_folder(folder: _Path, files: dict[str, bytes], overwrite: bool = False) -> None: ...

class ScratchFolder:
    def __init__(self, kind: str) -> None: ...
    @property
    def path(self) -> str: ...
    def close(self) -> None: ...
    def __enter__(self) -> ScratchFolder: ...
    def __exit__(self, *args: Any) -> None: ...
def usable_cores() -> int: ...
