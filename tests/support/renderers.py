"""What the web engine's renderers of a program are walled in by, read from /proc (as
root: a sandboxed renderer lets no one else look)."""
import os


def _children():
    tree = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue  # gone meanwhile
            tree.setdefault(parent, []).append(int(entry))
    return tree


def descendants(pid):
    tree, found, todo = _children(), [], [pid]
    while todo:
        for child in tree.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def _oom_score_adjustment(pid):
    try:
        with open(f"/proc/{pid}/oom_score_adj") as f:
            return int(f.read())
    except (OSError, ValueError):
        return 0


def renderers(pid):
    """The renderer processes under the program `pid`. Forked by the engine's zygote, they
    keep its command line; the engine marks them for the kernel to end first, with an
    oom_score_adj of 300 and up, which nothing else of it has."""
    return [child for child in descendants(pid) if _oom_score_adjustment(child) >= 300]


def walls(renderer, program):
    """(its own user namespace, its own network namespace, its seccomp mode: 2 is a filter)
    of a renderer, against the program's."""
    own = lambda kind: os.readlink(f"/proc/{renderer}/ns/{kind}") != os.readlink(f"/proc/{program}/ns/{kind}")
    with open(f"/proc/{renderer}/status") as f:
        seccomp = next((int(line.split()[1]) for line in f if line.startswith("Seccomp:")), 0)
    return own("user"), own("net"), seccomp
