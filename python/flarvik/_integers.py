"""The one rule for whole-number arguments: anything integer-like
(operator.index: int, numpy integers, a value from a pandas row) is taken;
floats, strings and values out of range are refused with the argument's name."""
import operator


class NotAnIntegerError(ValueError, TypeError):
    """A whole number was wanted: a ValueError, and a TypeError as Python's
    own functions raise for a float where an int belongs."""


def _is_bool(value):
    return isinstance(value, bool) or type(value).__name__ == "bool_"


def integer(name, value, low, high):
    """value as an int from low to high (high None: no upper bound)."""
    if _is_bool(value):
        raise NotAnIntegerError(f"{name} must be a whole number, not {value!r}")
    try:
        number = operator.index(value)
    except TypeError:
        raise NotAnIntegerError(f"{name} must be a whole number, not {value!r}") from None
    if number < low or (high is not None and number > high):
        span = f"{low} or more" if high is None else f"from {low} to {high}"
        raise ValueError(f"{name} must be {span}, not {number}")
    return number


def optional_integer(name, value, low, high):
    return None if value is None else integer(name, value, low, high)


def switch(name, value):
    """True or False; numpy's bool_ and the whole numbers 0 and 1 as well."""
    if _is_bool(value):
        return bool(value)
    try:
        number = operator.index(value)
    except TypeError:
        raise NotAnIntegerError(f"{name} must be True or False, not {value!r}") from None
    if number not in (0, 1):
        raise ValueError(f"{name} must be True or False (or 0 or 1), not {number}")
    return bool(number)


def each(name, values, convert):
    """A list of converted values: one value, or an iterable of them (never
    a string, whose characters are no numbers). convert(name, value)."""
    if isinstance(values, (str, bytes)):
        raise NotAnIntegerError(f"{name} must be whole numbers, not {values!r}")
    try:
        items = list(iter(values))
    except TypeError:
        items = [values]
    return [convert(name, v) for v in items]
