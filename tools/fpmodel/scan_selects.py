# Lists the floating-point operations of optimised LLVM IR (compiled with -g)
# whose only use leads to a select: operations computed for every argument
# and then chosen, which raise their flags (overflow, underflow, invalid)
# also where the source computed them in a branch not taken.
#
#   python3 tools/fpmodel/scan_selects.py file.ll ...
import collections, os, re, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import llvm_ir
out = collections.OrderedDict()
FP = re.compile(r'= (fmul|fdiv|fadd|fsub|fneg)\b|@llvm\.(sqrt|fma)\.f64|(sitofp|uitofp)')
for path in sys.argv[1:]:
    txt = open(path).read()
    loc = llvm_ir.locator(txt)
    for body_text in llvm_ir.functions(txt):
        body = [l for l in body_text.split('\n') if 'llvm.dbg' not in l]
        defs = {}; uses = collections.Counter()
        for l in body:
            m = re.match(r'\s*(%[\w.]+) = (.*)', l)
            rhs = (l.split('=', 1)[1] if m else l).split('!dbg')[0]
            for o in re.findall(r'(%[\w.]+)', rhs): uses[o] += 1
            if m: defs[m.group(1)] = l
        for l in body:
            m = re.match(r'\s*(%[\w.]+) = select i1 %[\w.]+, \w+ (\S+), \w+ (\S+)', l)
            if not m: continue
            seen = set()
            stack = [m.group(2).rstrip(','), m.group(3).rstrip(',')]
            while stack:
                o = stack.pop()
                if o in seen: continue
                seen.add(o)
                d = defs.get(o)
                if not d or uses[o] != 1: continue
                mm = FP.search(d)
                if mm:
                    dbg = re.search(r'!dbg !(\d+)', d)
                    out.setdefault(loc(dbg.group(1)) if dbg else '?', set()).add(next(g for g in mm.groups() if g))
                if mm or re.search(r'= bitcast|= and|= or|= lshr|= shl|= add|= sub', d):
                    stack += re.findall(r'(%[\w.]+)', d.split('=', 1)[1].split('!dbg')[0])
for k, v in out.items(): print(k, ' '.join(sorted(v)))
