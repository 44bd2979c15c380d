"""What the package adds to the compiled Settings: a signature that
inspect.signature and editors show, the documentation of every setting with
its unit, pickling with every protocol, and the flarvik-batch options."""
import inspect

from . import _core

# name: (type, what it is, in which unit)
_DOCS = {
    "lonely": (int, "a burning cell goes out when fewer than this many of its 8 neighbours burn",
               "burning neighbours, 1 or more; --fire L,C,BMIN,BMAX"),
    "crowd": (int, "... or when more than this many burn", "burning neighbours, 1 or more"),
    "birth_min": (int, "a cell catches fire with at least this many burning neighbours",
                  "burning neighbours, 1 or more"),
    "birth_max": (int, "... and at most this many", "burning neighbours, 1 or more"),
    "span_cols": (int, "visible columns + 2; a run takes it from its board", "cells, 3 or more"),
    "span_rows": (int, "visible rows + 2; a run takes it from its board", "cells, 3 or more"),
    "burns": (int, "burns after which a person dies (a burn for every generation in fire)",
              "burns, 1 or more; --burns"),
    "exit_seek": (int, "chance that a person steps towards the nearest exit rather than at random",
                  "per cent, 0 to 100; --exit-seek"),
    "fire_color": (int, "colour of fire in the window", "0x00BBGGRR or a system colour"),
    "person_color": (int, "colour of a person", "0x00BBGGRR"),
    "burning_person_color": (int, "colour of a burning person", "0x00BBGGRR"),
    "wall_color": (int, "colour of a wall", "0x00BBGGRR"),
    "floor_color": (int, "colour of the floor", "0x00BBGGRR"),
    "group": (bool, "people repeat the step of a neighbour who moved just before them", "True or False; --group"),
}


# The extended movement's parameters (model="extended"), with their option:
# not among Settings.names, as classic settings keep their fourteen.
_MOVEMENT_DOCS = {
    "model": ("'classic' (the default) or 'extended'; docs/extended-model.md", "--model"),
    "cell_size": ("side of a cell, metres, 0.1 to 2 (0.5)", "--cell-size"),
    "friction": ("chance that nobody moves when several want one cell, 0 to 0.95 (0.3)", "--friction"),
    "sensitivity": ("weight of the distance field, 0 to 50 (10)", "--sensitivity"),
    "speed_mean": ("free walking speed, m/s (1.33)", "--speed-mean"),
    "speed_sd": ("its spread, m/s; 0: everybody at speed_mean (0)", "--speed-sd"),
    "speed_min": ("lowest speed when speed_sd > 0, m/s (0.5)", "--speed-min"),
    "speed_max": ("highest speed when speed_sd > 0, m/s (2)", "--speed-max"),
    "premovement_min": ("shortest pre-movement time, s (0)", "--premovement-min"),
    "premovement_max": ("longest pre-movement time, s (0)", "--premovement-max"),
}


def _number(value):
    text = repr(float(value))
    return text[:-2] if text.endswith(".0") else text


def _signature():
    defaults = _core.Settings()
    parameters = [inspect.Parameter(name, inspect.Parameter.KEYWORD_ONLY, default=getattr(defaults, name),
                                    annotation=_DOCS[name][0])
                  for name in _core.Settings.names]
    return inspect.Signature(parameters)


def _doc():
    defaults = _core.Settings()
    lines = [
        "The fourteen settings of a run, with their defaults.",
        "",
        "Settings(**values) starts from the defaults and sets the ones named; the names are those",
        "of flarvik-batch's options. Whole numbers may be any integer-like value (numpy integers,",
        "a value from a pandas row); a float, a string or a value out of range raises ValueError",
        "naming the setting.",
        "",
    ]
    for name in _core.Settings.names:
        _, what, unit = _DOCS[name]
        lines.append(f"{name} = {getattr(defaults, name)!r}: {what} ({unit})")
    lines += ["", "The movement model, and the extended model's parameters (used only with model='extended'):"]
    for name, (what, option) in _MOVEMENT_DOCS.items():
        lines.append(f"{name}: {what}; {option}")
    return "\n".join(lines)


def settings_from_dict(values):
    return _core.Settings(**values)


def _batch_args(self):
    """The flarvik-batch options that give a run these settings."""
    args = ["--exit-seek", str(self.exit_seek), "--burns", str(self.burns),
            "--fire", f"{self.lonely},{self.crowd},{self.birth_min},{self.birth_max}"]
    if self.group:
        args.append("--group")
    if self.model != "classic":
        args += ["--model", self.model]
        for name, (_, option) in _MOVEMENT_DOCS.items():
            if name != "model":
                args += [option, _number(getattr(self, name))]
    return args


def install():
    Settings = _core.Settings
    Settings.__signature__ = _signature()
    Settings.__doc__ = _doc()
    Settings.batch_args = _batch_args
    Settings.__reduce__ = lambda s: (settings_from_dict, (s.as_dict(),))
    Settings.__reduce_ex__ = lambda s, protocol: (settings_from_dict, (s.as_dict(),))
