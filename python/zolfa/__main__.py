# python3 -m zolfa --version: the package's version and the library it loads.
import sys


def main(argv):
    import zolfa
    if argv[1:] in (["--version"], ["-V"]):
        try:
            where = zolfa.library().path
        except OSError as e:
            where = str(e)
        print("zolfa %s (libzolfa: %s)" % (zolfa.__version__, where))
        return 0
    print("usage: python3 -m zolfa --version", file=sys.stderr)
    return 1


sys.exit(main(sys.argv))
