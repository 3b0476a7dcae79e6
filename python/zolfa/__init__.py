"""ZoLfA from Python: the plotting library libzolfa over ctypes.

Every routine of zolfa.h is a function of this module with the same name and
arguments, except that what C returns through pointers is returned, array
lengths come from the arrays, and text lengths from the text:

    import zolfa
    zolfa.inizio()                      # a key starts the picture
    zolfa.grmov(20, 20)                 # graphic units: mm from the lower left
    zolfa.grseg(200, 150)
    zolfa.fine()                        # a key ends it

A routine that gives up raises zolfa.Error (its number, the catalogue's
text); a status after which it did its work (a line drawn up to a window's
edge) is returned. Arrays are any sequences of numbers or NumPy arrays (a
contiguous float64 array is read in place). On top:

    with zolfa.drawing(out="fig.svg") as d:     # .svg .pdf .png .tek .gf
        ...
    zolfa.plot(x, y, out="plot.png")            # frame, ticks, labels, line

and a drawing shows itself in a notebook (_repr_svg_, _repr_png_). One
drawing is open at a time; inizio after fine opens the next.
"""
from ._errors import Error
from . import _api
from ._api import Number, library, available
from ._drawing import Drawing, drawing, plot

__version__ = "1.0"

for _name in _api.names:
    globals()[_name] = getattr(_api, _name)
del _name

__all__ = ["Error", "Number", "Drawing", "drawing", "plot", "library", "available", "__version__"] + list(_api.names)
