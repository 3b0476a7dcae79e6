# python3 -m zolfa --version: the package's version and the library it loads.
import os
import sys


def main(argv):
    import zolfa
    if argv[1:] in (["--version"], ["-V"]):
        try:
            where = zolfa.library().path
        except OSError as e:
            where = str(e)
        try:
            print("zolfa %s (libzolfa: %s)" % (zolfa.__version__, where))
            sys.stdout.flush()
        except OSError as e:                    # a full disk, say: told, not a traceback
            print("python3 -m zolfa: cannot write the version: %s" % (e.strerror or e), file=sys.stderr)
            try:
                os.dup2(os.open(os.devnull, os.O_WRONLY), sys.stdout.fileno())  # nothing left to flush at exit
            except OSError:
                pass
            return 2
        return 0
    print("usage: python3 -m zolfa --version", file=sys.stderr)
    return 1


sys.exit(main(sys.argv))
