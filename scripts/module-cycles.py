#!/usr/bin/env python3
# Counts the include cycles between the modules of src/ (or the folder given).
#
# A module is a folder/name pair: name.h with name.cpp.  A .cpp file without
# a header of its own belongs to its folder's main module (folder/folder, e.g.
# zelk/prompt.cpp to zelk/zelk while it has no prompt.h); a header without a
# .cpp is a module by itself.  The edges are the #include "..." lines.
# Prints the groups of modules that include each other (with -v also the
# edges inside each group) and exits with status 1 when there is one.
#
# Usage: scripts/module-cycles.py [SRC] [-v]
import os
import re
import sys

args = [a for a in sys.argv[1:] if a != '-v']
verbose = '-v' in sys.argv[1:]
root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'src')
include = re.compile(r'#include\s+"([^"]+)"')


def stem_module(path):
    folder, name = os.path.split(path)
    return folder + '/' + os.path.splitext(name)[0]


files = []
for folder, _, names in os.walk(root):
    for name in names:
        if name.endswith(('.cpp', '.h')):
            files.append(os.path.relpath(os.path.join(folder, name), root))
modules = {stem_module(f) for f in files if f.endswith('.h')}


def owner(path):
    module = stem_module(path)
    if module in modules:
        return module
    folder = os.path.dirname(path)
    main = folder + '/' + os.path.basename(folder)
    return main if main in modules else module


edges = {}
for f in files:
    source = owner(f)
    with open(os.path.join(root, f), errors='replace') as text:
        for line in text:
            found = include.search(line)
            if not found:
                continue
            target = found.group(1)
            if not os.path.exists(os.path.join(root, target)):
                # Relative to the including file, or outside src (generated).
                target = os.path.normpath(os.path.join(os.path.dirname(f), target))
                if not os.path.exists(os.path.join(root, target)):
                    continue
            destination = owner(target)
            if destination != source:
                edges.setdefault(source, set()).add(destination)

# Tarjan's strongly connected components.
sys.setrecursionlimit(10000)
index, low, stack, on_stack, groups = {}, {}, [], set(), []


def visit(v):
    index[v] = low[v] = len(index)
    stack.append(v)
    on_stack.add(v)
    for w in edges.get(v, ()):
        if w not in index:
            visit(w)
            low[v] = min(low[v], low[w])
        elif w in on_stack:
            low[v] = min(low[v], index[w])
    if low[v] == index[v]:
        group = []
        while True:
            w = stack.pop()
            on_stack.discard(w)
            group.append(w)
            if w == v:
                break
        groups.append(group)


for v in sorted(set(edges) | {d for ds in edges.values() for d in ds}):
    if v not in index:
        visit(v)
cycles = [sorted(g) for g in groups if len(g) > 1]
print("cycles (groups of more than one module that include each other):", len(cycles))
for group in cycles:
    print("  ", group)
    if verbose:
        for m in group:
            print("     ", m, "->", sorted(edges.get(m, set()) & set(group)))
sys.exit(1 if cycles else 0)
