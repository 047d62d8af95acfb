# Lists the places where the numerical code negates a product or quotient
# (fneg of fmul/fdiv) or multiplies or divides by a negated value (fmul/fdiv
# of fneg), with the number of uses of the product or of the negation, from
# LLVM IR compiled with -g.  A compiler that assumes round-to-nearest moves
# the sign across the rounding when the product (or the negation) has one
# use: -(a*b) -> (-a)*b, (-a)*b -> -(a*b), x + (-a)*b -> x - a*b; these
# differ in the directed roundings.  On IR before optimisation (clang
# -Xclang -disable-llvm-passes, then opt -passes=sroa) it lists the source's
# sites; on optimised IR, what the compiler left or made.
#
#   python3 tools/fpmodel/scan_sign_moves.py file.ll ...
import collections, os, re, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import llvm_ir
res = collections.OrderedDict()
for path in sys.argv[1:]:
    txt = open(path).read()
    loc = llvm_ir.locator(txt, with_column=True)
    for body_text in llvm_ir.functions(txt):
        body = body_text
        defs = {}; uses = collections.Counter(); insts = []
        for line in [l for l in body.split("\n") if "llvm.dbg" not in l]:
            m = re.match(r'\s*(%[\w.]+) = (\w+)', line)
            rhs = line.split('=', 1)[1] if m else line
            rhs = rhs.split('!dbg')[0]
            for o in re.findall(r'(%[\w.]+)', rhs): uses[o] += 1
            if m:
                defs[m.group(1)] = m.group(2)
                ops = re.findall(r'(%[\w.]+)', rhs)
                dbg = re.search(r'!dbg !(\d+)', line)
                insts.append((m.group(1), m.group(2), ops, dbg.group(1) if dbg else None))
        for name, op, ops, dbg in insts:
            L = loc(dbg) if dbg else '?'
            if op == 'fneg' and ops and defs.get(ops[0]) in ('fmul', 'fdiv'):
                res.setdefault(L, set()).add('neg-of-%s(uses=%d)' % (defs[ops[0]], uses[ops[0]]))
            if op in ('fmul', 'fdiv'):
                for o in ops:
                    if defs.get(o) == 'fneg':
                        res.setdefault(L, set()).add('%s-of-neg(neguses=%d)' % (op, uses[o]))
for k, v in res.items(): print(k, ' '.join(sorted(v)))
