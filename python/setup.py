# setup.py -- the zolfa package: pure Python over libzolfa.so through ctypes.
# No build dependency beyond the system's setuptools: pip install ./python
# needs no package index. Installed from a source tree whose build/ holds
# libzolfa.so (or with ZOLFA_BUILD naming a build directory), the package
# remembers that build tree as the last place to look for the library.
import os

from setuptools import setup
from setuptools.command.build_py import build_py

HERE = os.path.dirname(os.path.abspath(__file__))


class build_py_with_tree(build_py):
    def run(self):
        super().run()
        tree = os.environ.get("ZOLFA_BUILD") or os.path.join(os.path.dirname(HERE), "build")
        target = os.path.join(self.build_lib, "zolfa", "_built.py")
        if os.path.exists(target):
            os.remove(target)               # written by an earlier build of this tree
        if os.path.exists(os.path.join(tree, "libzolfa.so")):
            with open(target, "w") as f:
                f.write("# written by setup.py: the build tree the package was installed from\n")
                f.write("BUILD_TREE = %r\n" % os.path.abspath(tree))


setup(
    name="zolfa",
    version="1.0",
    description="ZoLfA plotting library for Tektronix 4010 terminals, from Python",
    packages=["zolfa"],
    python_requires=">=3.8",
    cmdclass={"build_py": build_py_with_tree},
)
