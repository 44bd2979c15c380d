"""The module's error for a file that cannot be read, and its two kinds that
Python code catches by their built-in names."""


class FileOpenError(OSError):
    """A file could not be opened or read; str() is the program's message.

    errno and filename are set where the system gave a reason; a missing file
    is also a FileNotFoundError, a forbidden one a PermissionError, a folder
    an IsADirectoryError.
    """

    def __str__(self):
        return str(self.args[0]) if self.args else ""


class FileNotFoundOpenError(FileOpenError, FileNotFoundError):
    __str__ = FileOpenError.__str__


class PermissionOpenError(FileOpenError, PermissionError):
    __str__ = FileOpenError.__str__


class IsADirectoryOpenError(FileOpenError, IsADirectoryError):
    __str__ = FileOpenError.__str__
