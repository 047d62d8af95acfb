# Reading LLVM IR (.ll with debug information) for the scans of this folder:
# each function's body, and the source location of an instruction's !dbg.
import os, re


def functions(txt):
    """The bodies of the functions defined in the module text."""
    for fm in re.finditer(r'^define .*?\{\n(.*?)^\}', txt, re.M | re.S):
        yield fm.group(1)


def locator(txt, with_column=False):
    """A function mapping a !dbg number to "file:line" (or "file:line:col")."""
    md = {m.group(1): m.group(2) for m in re.finditer(r'^!(\d+) = (?:distinct )?(.*)$', txt, re.M)}

    def loc(n):
        m = re.search(r'line: (\d+), column: (\d+), scope: !(\d+)', md.get(n, ''))
        if not m:
            return '?'
        line, col, sc = m.groups()
        where = '%s:%s' % (line, col) if with_column else line
        for _ in range(30):
            t = md.get(sc, '')
            fm = re.search(r'file: !(\d+)', t)
            if fm:
                fn = re.search(r'filename: "([^"]*)"', md.get(fm.group(1), ''))
                if fn:
                    return '%s:%s' % (fn.group(1).replace(os.getcwd() + '/', ''), where)
            sm = re.search(r'scope: !(\d+)', t)
            if not sm:
                break
            sc = sm.group(1)
        return '?:%s' % where

    return loc
