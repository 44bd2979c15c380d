"""What the package adds to the compiled Settings: a signature that
inspect.signature and editors show, the documentation of every setting with
its unit (from the settings catalogue of the study library), and pickling
with every protocol."""
import inspect
from collections.abc import Mapping

from . import _core

# The settings of a run from the settings catalogue, by their keywords.
_ROWS = {row["keyword"]: row for row in _core.SETTING_ROWS if row["keyword"]}
_TYPES = {"whole": int, "switch": bool, "decimal": float, "model": str}


def _number(value):
    text = repr(float(value))
    return text[:-2] if text.endswith(".0") else text


def _range(row):
    """The values a setting takes, as the batch program takes them."""
    if row["type"] == "switch":
        return "True or False"
    if row["type"] == "model":
        return "the name of a movement model"
    if row["type"] == "decimal":
        return f"{_number(row['low'])} to {_number(row['high'])}"
    if row["high"] >= 2**31 - 1:
        return f"{int(row['low'])} or more"
    return f"{int(row['low'])} to {int(row['high'])}"


# The window's settings that are not settings of a run: (type, what it is, in which unit).
_OWN_DOCS = {
    "span_cols": (int, "visible columns + 2; a run takes it from its board", "cells, 3 or more"),
    "span_rows": (int, "visible rows + 2; a run takes it from its board", "cells, 3 or more"),
    "fire_color": (int, "colour of fire in the window", "0x00BBGGRR or a system colour"),
    "person_color": (int, "colour of a person", "0x00BBGGRR"),
    "burning_person_color": (int, "colour of a burning person", "0x00BBGGRR"),
    "wall_color": (int, "colour of a wall", "0x00BBGGRR"),
    "floor_color": (int, "colour of the floor", "0x00BBGGRR"),
}


def _docs(name):
    """(type, what it is, its values and option) of a setting."""
    if name in _OWN_DOCS:
        return _OWN_DOCS[name]
    row = _ROWS[name]
    if row["unit"] == "%":
        values = f"per cent, {_range(row)}"
    else:
        values = _range(row) + (f" {row['unit']}" if row["unit"] else "")
    return _TYPES[row["type"]], row["description"], f"{values}; {row['option']}"


# The movement model and the models' parameters, in the catalogue's order.
_MOVEMENT = [keyword for keyword, row in _ROWS.items() if row["type"] == "model" or row["model"]]


def keywords():
    """Every keyword Settings takes: the window's fourteen, then the model and its parameters."""
    return list(_core.Settings.names) + _MOVEMENT


def _signature():
    defaults = _core.Settings()
    parameters = [inspect.Parameter(name, inspect.Parameter.KEYWORD_ONLY, default=getattr(defaults, name),
                                    annotation=_docs(name)[0])
                  for name in keywords()]
    return inspect.Signature(parameters)


def _doc():
    defaults = _core.Settings()
    lines = [
        "The settings of a run, with their defaults: the window's fourteen, the movement model",
        "and the models' parameters.",
        "",
        "Settings(**values) starts from the defaults and sets the ones named; the names are those",
        "of flarvik-batch's options. Whole numbers may be any integer-like value (numpy integers,",
        "a value from a pandas row); a float, a string or a value out of range raises ValueError",
        "naming the setting. A model's parameter is taken only with its model",
        "(Settings(model=\"extended\", friction=0.2)); with another model it raises ValueError,",
        "as a sweep of it does.",
        "",
    ]
    for name in _core.Settings.names:
        _, what, unit = _docs(name)
        lines.append(f"{name} = {getattr(defaults, name)!r}: {what} ({unit})")
    lines += ["", "The movement model, and the models' parameters (taken only with their model):"]
    for name in _MOVEMENT:
        row = _ROWS[name]
        _, what, unit = _docs(name)
        if row["type"] == "model":
            lines.append(f"{name} = {getattr(defaults, name)!r}: {what}, {unit}")
        else:
            lines.append(f"{name}: {row['model']}: {what}, {unit} ({_number(row['default'])})")
    return "\n".join(lines)


def settings_from_dict(values):
    return _core.Settings(**values)


def settings_of(name, value):
    """The Settings an argument `name` gives: a Settings as it is, a dict of
    settings by their keywords, None for the defaults."""
    if value is None:
        return _core.Settings()
    if isinstance(value, _core.Settings):
        return value
    if isinstance(value, Mapping):
        names = [key for key in value if not isinstance(key, str)]
        if names:
            raise TypeError(f"{name} names its settings by str keywords, not {names[0]!r}")
        return _core.Settings(**value)
    raise TypeError(f"{name} must be a flarvik.Settings or a dict of settings such as {{\"exit_seek\": 80}}, "
                    f"not {value!r}")


def install():
    Settings = _core.Settings
    Settings.__signature__ = _signature()
    Settings.__doc__ = _doc()
    Settings.__reduce__ = lambda s: (settings_from_dict, (s.as_dict(),))
    Settings.__reduce_ex__ = lambda s, protocol: (settings_from_dict, (s.as_dict(),))
