#!/usr/bin/env python3
"""Makes one small fault at a time in the program's sources and tells
whether the suite catches it.

The tree is copied to a temporary directory, built once with the debug
preset (or --preset sanitize) and its suite run once (it must pass). Then,
for each mutation, one change is made in one file of src/, the preset is
rebuilt incrementally and the tests that can reach that file run (the
whole suite for a header, which no target lists); a mutation is caught
when a test fails (or times out), survives when every test passes, and is
not built when the change does not compile. The file is restored before the next one.

The changes: a comparison replaced by the two that move one of its edges,
&& and || swapped, + and -, * and /, % and /, | and &, += and -=, ++ and --
swapped, a ! or a unary minus dropped, true and false swapped, an integer
or character literal plus or minus one, and a statement deleted.

    tools/mutate.py [OPTION...] [PATH...]     (--help lists the options)

PATH: files or directories of src/ (all of src/ by default). Not part of
the test command: the README gives the time a run takes.

A survivor is a fault the suite lets through until someone shows that it
changes nothing a run can show; it is judged equivalent only once that
reason is written in tools/mutation-equivalents.txt, which the report reads:
it lists the survivors judged equivalent with their reasons apart from the
others, and names the entries that no longer match their line or that the
suite now catches.
"""

import argparse
import codecs
import json
import os
import queue
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor
from dataclasses import dataclass, field
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
EQUIVALENTS = Path(__file__).resolve().parent / "mutation-equivalents.txt"

TOKEN = re.compile(
    r"""
    (?P<comment>//[^\n]*|/\*.*?\*/)
  | (?P<preprocessor>^[ \t]*\#[^\n]*)
  | (?P<string>(?:u8|[uUL])?"(?:\\.|[^"\\\n])*")
  | (?P<char>'(?:\\.|[^'\\\n])+')
  | (?P<number>0[xX][0-9a-fA-F']+[uUlL]*|[0-9][0-9']*(?:\.[0-9]*)?(?:[eE][+-]?[0-9]+)?[uUlLfF]*
               |\.[0-9]+(?:[eE][+-]?[0-9]+)?[fFlL]?)
  | (?P<word>[A-Za-z_]\w*)
  | (?P<op>->|<<=|>>=|<<|>>|<=|>=|==|!=|&&|\|\||\+\+|--|\+=|-=|\*=|/=|%=|&=|\|=|\^=|::
           |[-+*/%<>=!&|^~?:;,.(){}\[\]\#])
  | (?P<space>[ \t\r\f\v]+|\n)
    """,
    re.X | re.S | re.M,
)

# Each comparison is replaced by the two that shift one of its edges:
# fewer runs than all five others, and those that tell most.
SWAPS = {
    "<": ["<=", "!="],
    ">": [">=", "!="],
    "<=": ["<", "=="],
    ">=": [">", "=="],
    "==": ["<=", ">="],
    "!=": ["<", ">"],
    "&&": ["||"],
    "||": ["&&"],
    "+": ["-"],
    "-": ["+"],
    "*": ["/"],
    "/": ["*"],
    "%": ["/"],
    "|": ["&"],
    "&": ["|"],
    "+=": ["-="],
    "-=": ["+="],
    "++": ["--"],
    "--": ["++"],
}
WORDS = {"true": "false", "false": "true"}
# A deleted line that starts so declares something: it would not compile,
# or would change nothing.
DECLARATIONS = re.compile(
    r"(static|constexpr|const|using|struct|enum|template|namespace|typedef|extern|case|default"
    r"|public|protected|private)\b"
)


@dataclass
class Token:
    kind: str
    text: str
    start: int
    end: int


@dataclass
class Mutant:
    path: str
    line: int
    start: int
    end: int
    replacement: str
    change: str
    signature: str = ""
    status: str = "not run"
    tests: list = field(default_factory=list)


def tokens(text):
    """The tokens of a C++ source, comments and preprocessor lines included."""
    found, pos = [], 0
    while pos < len(text):
        m = TOKEN.match(text, pos)
        if m is None:
            raise SystemExit(f"mutate: cannot read the source at offset {pos}")
        found.append(Token(m.lastgroup, m.group(), m.start(), m.end()))
        pos = m.end()
    return found


def code_tokens(text):
    return [t for t in tokens(text) if t.kind not in ("comment", "preprocessor", "space")]


def spaced(text, t):
    """A binary operator as the formatter writes it: a blank on each side."""
    return t.start > 0 and text[t.start - 1] in " \n" and text[t.end : t.end + 1] == " "


def operand_before(previous):
    return previous is not None and (
        previous.kind in ("word", "number", "char", "string") or previous.text in (")", "]")
    )


def operator_changes(text, previous, t):
    if t.text in SWAPS and spaced(text, t):
        return [(r, f"'{t.text}' -> '{r}'") for r in SWAPS[t.text]]
    if t.text in ("++", "--", "+=", "-="):
        return [(r, f"'{t.text}' -> '{r}'") for r in SWAPS[t.text]]
    if t.text == "!":
        return [("", "'!' dropped")]
    if t.text == "-" and not operand_before(previous) and text[t.end : t.end + 1] != " ":
        return [("", "unary '-' dropped")]
    return []


def integer_changes(t):
    m = re.fullmatch(r"(0[xX][0-9a-fA-F']+|[0-9][0-9']*)([uUlL]*)", t.text)
    if m is None:
        return []
    digits, suffix = m.group(1).replace("'", ""), m.group(2)
    hexadecimal = digits[:2].lower() == "0x"
    value = int(digits, 16 if hexadecimal else 10)
    changes = []
    for delta in (1, -1):
        v = value + delta
        written = f"{v:#x}" if hexadecimal else str(v)
        written = written + suffix if v >= 0 else f"({v}{suffix})"
        changes.append((written, f"{t.text} -> {written}"))
    return changes


def char_literal(code):
    c = chr(code)
    return f"'{c}'" if c.isprintable() and c.isascii() and c not in "'\\" else f"'\\x{code:02x}'"


def char_changes(t):
    inner = codecs.decode(t.text[1:-1], "unicode_escape")
    if len(inner) != 1:
        return []
    code = ord(inner)
    return [
        (char_literal(code + d), f"{t.text} -> {char_literal(code + d)}")
        for d in (1, -1)
        if 0 <= code + d < 128
    ]


def token_changes(text, previous, t):
    if t.kind == "op":
        return operator_changes(text, previous, t)
    if t.kind == "number":
        return integer_changes(t)
    if t.kind == "char":
        return char_changes(t)
    if t.kind == "word" and t.text in WORDS:
        return [(WORDS[t.text], f"{t.text} -> {WORDS[t.text]}")]
    return []


def masked(text):
    """The source with comments, strings and preprocessor lines blanked."""
    out = list(text)
    for t in tokens(text):
        if t.kind in ("comment", "preprocessor", "string", "char"):
            for i in range(t.start, t.end):
                if out[i] != "\n":
                    out[i] = " "
    return "".join(out)


def block_kinds(code):
    """For each offset of the masked source, whether it lies directly in a
    block of statements (a function's body or a block inside one)."""
    inside = [False] * (len(code) + 1)
    stack, head = [], ""
    for i, c in enumerate(code):
        if c == "{":
            kind = re.search(r"\b(struct|enum|class|union|namespace)\b|=\s*$", head)
            stack.append(kind is None and (stack == [] or stack[-1] or ")" in head))
            head = ""
        elif c == "}":
            stack.pop()
            head = ""
        elif c == ";":
            head = ""
        else:
            head += c
        inside[i + 1] = bool(stack) and stack[-1]
    return inside


def statement_end(lines, first):
    """The last line of the statement that starts at `first`, or None when
    it is no simple statement."""
    depth = 0
    for n in range(first, min(first + 8, len(lines))):
        depth += lines[n].count("(") - lines[n].count(")")
        stripped = lines[n].rstrip()
        if stripped.endswith(("{", "}")):
            return None
        if depth == 0 and stripped.endswith(";"):
            return n
    return None


def starts_statement(lines, n):
    stripped = lines[n].strip()
    if not stripped or stripped[0] in "{}" or not lines[n].startswith(" "):
        return False
    if DECLARATIONS.match(stripped):
        return False
    before = [line.strip() for line in lines[:n] if line.strip()]
    return bool(before) and before[-1][-1] in ";{}"


def function_end_follows(lines, last):
    after = [line for line in lines[last + 1 :] if line.strip()]
    return bool(after) and after[0].rstrip() == "}"


def deletions(text):
    code = masked(text)
    inside = block_kinds(code)
    lines = code.split("\n")
    offsets = [0]
    for line in lines:
        offsets.append(offsets[-1] + len(line) + 1)
    found = []
    for n in range(len(lines)):
        if not starts_statement(lines, n) or not inside[offsets[n]]:
            continue
        last = statement_end(lines, n)
        if last is None:
            continue
        if lines[n].strip().startswith("return ") and function_end_follows(lines, last):
            continue
        found.append((n + 1, offsets[n], offsets[last + 1], text[offsets[n] : offsets[last + 1]]))
    return found


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def signature(text, start, end, replacement):
    """How the list of equivalents names a mutation: the line it changes,
    its blanks folded, with the change in place as [[before => after]]. It
    follows its line wherever the line moves, and lapses when the line
    itself changes."""
    first = text.rfind("\n", 0, start) + 1
    changed = text[start:end]
    last = end if changed.endswith("\n") else text.find("\n", end)
    last = len(text) if last < 0 else last
    marked = f"{text[first:start]}[[{changed} => {replacement}]]{text[end:last]}"
    return " ".join(marked.split())


def mutants_of(path, text):
    found = []
    previous = None
    for t in code_tokens(text):
        for replacement, change in token_changes(text, previous, t):
            found.append(Mutant(path, line_of(text, t.start), t.start, t.end, replacement, change,
                                signature(text, t.start, t.end, replacement)))
        previous = t
    for line, start, end, deleted in deletions(text):
        summary = " ".join(deleted.split())
        found.append(Mutant(path, line, start, end, "", f"deleted: {summary}",
                            signature(text, start, end, "")))
    return found


def equivalents():
    """The survivors judged equivalent: {(path, signature): reason}. Each
    entry is a line "path: signature" followed by its reason, indented; an
    entry without one is refused."""
    entries, key, where = {}, None, 0

    def reasoned():
        if key is not None and not entries[key]:
            raise SystemExit(f"mutate: {EQUIVALENTS.name}:{where}: no reason written")

    for number, line in enumerate(EQUIVALENTS.read_text().splitlines(), 1):
        if line.startswith("#") or not line.strip():
            continue
        if line[0] in " \t":
            if key is None:
                raise SystemExit(f"mutate: {EQUIVALENTS.name}:{number}: a reason without its entry")
            entries[key] = " ".join((entries[key] + " " + line).split())
            continue
        reasoned()
        path, _, named = line.partition(": ")
        key, where = (path, " ".join(named.split())), number
        entries[key] = ""
    reasoned()
    return entries


def source_files(tree, paths):
    files = []
    for p in paths:
        target = (tree / p).resolve()
        if target.is_file():
            files.append(target)
        else:
            files.extend(sorted(target.rglob("*.[ch]pp")))
    return [f.relative_to(tree).as_posix() for f in files]


def run(command, cwd, seconds):
    """Runs a command in its own process group; its status and output, or
    None for the status when it took too long (the group is then killed)."""
    process = subprocess.Popen(
        command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
        errors="replace", start_new_session=True,
    )
    try:
        output, _ = process.communicate(timeout=seconds)
        return process.returncode, output
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, 9)
        output, _ = process.communicate()
        return None, output


def build_directory(tree, options):
    return tree / "build" / options.preset


def targets(build):
    """The targets CMake's file API describes: {id: (its sources, the ids it
    depends on, its files)}, paths relative to the tree and the build."""
    reply = build / ".cmake/api/v1/reply"
    index = json.loads(next(reply.glob("index-*.json")).read_text())
    model = next(o for o in index["objects"] if o["kind"] == "codemodel")
    configuration = json.loads((reply / model["jsonFile"]).read_text())["configurations"][0]
    found = {}
    for entry in configuration["targets"]:
        target = json.loads((reply / entry["jsonFile"]).read_text())
        found[target["id"]] = ({s["path"] for s in target.get("sources", [])},
                               {d["id"] for d in target.get("dependencies", [])},
                               {a["path"] for a in target.get("artifacts", [])})
    return found


def reaching(tree, options, paths):
    """For each source file given, the numbers of the tests that can reach
    its code: those whose program is built from it, or links or depends on
    a target built from it (and so runs what it makes). A file no target
    lists (a header) has none given: the whole suite runs for it."""
    build = build_directory(tree, options)
    described = targets(build)
    status, output = run(["ctest", "--preset", options.preset, "--show-only=json-v1"], tree, 600)
    if status != 0:
        raise SystemExit("mutate: ctest cannot list the tests\n" + output)
    tests = json.loads(output[output.index("{"):])["tests"]
    programs = [Path(t["command"][0]).resolve() if t.get("command") else None for t in tests]
    reach = {}
    for path in paths:
        reached = {i for i, (sources, _, _) in described.items() if path in sources}
        if not reached:
            continue
        while True:
            more = {i for i, (_, needs, _) in described.items() if needs & reached} - reached
            if not more:
                break
            reached |= more
        files = {(build / f).resolve() for i in reached for f in described[i][2]}
        known = {(build / f).resolve() for _, _, made in described.values() for f in made}
        # A test whose command is no target's program (a script) may run
        # anything: it always runs.
        reach[path] = [n for n, program in enumerate(programs, 1)
                       if program is None or program in files or program not in known]
    return reach


def build(tree, options):
    status, output = run(["cmake", "--build", "--preset", options.preset], tree, 600)
    return status == 0, output


# A fault can give kill(2) the number -1 (a worker's number taken from a
# failed fork): run by root, it would end every process of the machine.
# Root's suite runs in a PID namespace of its own, with its own /proc,
# where such a signal reaches the suite's processes alone; --kill-child
# ends them all when the run is stopped. A JVM (the e-invoice's validator)
# keeps a file named by its process number in /tmp/hsperfdata_root, which
# the suites of other trees, each numbered from 1, would share and lock:
# each namespace has a folder of its own there.
PRIVATE_PERF_DATA = ("mkdir -p /tmp/hsperfdata_root"
                     " && mount -t tmpfs -o mode=700 tmpfs /tmp/hsperfdata_root && exec \"$@\"")
CONFINED = (["unshare", "--pid", "--fork", "--mount-proc", "--kill-child",
             "sh", "-c", PRIVATE_PERF_DATA, "sh"]
            if os.geteuid() == 0 else [])


def suite(tree, options, numbers=None):
    """The suite, or the tests of those numbers alone."""
    command = CONFINED + ["ctest", "--preset", options.preset, "-j", str(options.jobs),
                          "--stop-on-failure", "--timeout", str(options.timeout)]
    if numbers is not None:
        command += ["-I", "0,0,0," + ",".join(map(str, numbers))]
    if options.tests:
        command += ["-R", options.tests]
    if options.exclude:
        command += ["-E", options.exclude]
    status, output = run(command, tree, 20 * options.timeout)
    failed = re.findall(r"^\s*\d+ - (\S+) \(", output, re.M)
    return status, failed


def prepare(tree, options):
    shutil.copytree(TOP, tree, ignore=shutil.ignore_patterns("build", ".git"), symlinks=True)
    # CMake's file API then describes the targets, read by reaching().
    query = build_directory(tree, options) / ".cmake/api/v1/query/codemodel-v2"
    query.parent.mkdir(parents=True)
    query.touch()
    status, output = run(["cmake", "--preset", options.preset], tree, 600)
    ok, built = build(tree, options)
    if status != 0 or not ok:
        raise SystemExit("mutate: the unchanged tree does not build\n" + output + built)
    status, failed = suite(tree, options)
    if status != 0:
        raise SystemExit("mutate: the suite fails on the unchanged tree: " + " ".join(failed))


def judge(tree, mutant, options, reach):
    source = tree / mutant.path
    original = source.read_text()
    source.write_text(original[: mutant.start] + mutant.replacement + original[mutant.end :])
    try:
        ok, _ = build(tree, options)
        if not ok:
            mutant.status = "not built"
            return
        numbers = reach.get(mutant.path)
        if numbers == []:
            mutant.status = "survived"
            return
        status, failed = suite(tree, options, numbers)
        mutant.tests = failed[:3]
        mutant.status = "survived" if status == 0 else "caught"
    finally:
        source.write_text(original)


def progress(mutants, mutant):
    number = len(mutants) - count(mutants, "not run")
    tests = f"  ({', '.join(mutant.tests)})" if mutant.tests else ""
    print(f"[{number}/{len(mutants)}] {mutant.status:9} {described(mutant)}{tests}", flush=True)


def trial(trees, mutants, options, deadline, lock, reach):
    """Judges one mutant in a tree no other trial holds, unless time is up."""

    def judge_one(mutant):
        if time.monotonic() > deadline:
            return
        tree = trees.get()
        try:
            judge(tree, mutant, options, reach)
        finally:
            trees.put(tree)
        with lock:
            progress(mutants, mutant)

    return judge_one


def try_all(mutants, options, start):
    """Each worker has its own copy of the tree, built once."""
    with tempfile.TemporaryDirectory(prefix="facture-mutate-") as temporary:
        # The suite runs some children as an unprivileged user.
        os.chmod(temporary, 0o755)
        copies = [Path(temporary) / f"facture{n}" for n in range(options.workers)]
        # The e-invoice's tests find its validator beside the project.
        beside = TOP.parent / "shared"
        if beside.is_dir():
            (Path(temporary) / "shared").symlink_to(beside)
        with ThreadPoolExecutor(options.workers) as pool:
            list(pool.map(lambda tree: prepare(tree, options), copies))
            reach = reaching(copies[0], options, {m.path for m in mutants})
            trees = queue.Queue()
            for tree in copies:
                trees.put(tree)
            judge_one = trial(trees, mutants, options, start + options.seconds, threading.Lock(),
                              reach)
            list(pool.map(judge_one, mutants))


def count(mutants, status):
    return sum(1 for m in mutants if m.status == status)


def key(mutant):
    return (mutant.path, mutant.signature)


def lapsed(mutants, judged, made):
    """The entries of the files given that name none of their mutations any
    more, and those whose mutation the suite caught. Two lines written
    alike share an entry: it lapses only when neither survives."""
    paths = {path for path, _ in made}
    gone = [k for k in judged if k[0] in paths and k not in made]
    surviving = {key(m) for m in mutants if m.status == "survived"}
    caught = {key(m) for m in mutants if m.status == "caught" and key(m) in judged}
    return gone, sorted(caught - surviving)


def summary(mutants, elapsed, judged, made):
    tried = [m for m in mutants if m.status != "not run"]
    caught, survived = count(tried, "caught"), count(tried, "survived")
    survivors = [m for m in tried if m.status == "survived"]
    equivalent = [m for m in survivors if key(m) in judged]
    unexplained = [m for m in survivors if key(m) not in judged]
    lines = [
        f"mutations: {len(mutants)} made, {len(tried)} tried in {elapsed:.0f} s:"
        f" {caught} caught, {survived} survived ({len(equivalent)} judged equivalent),"
        f" {count(tried, 'not built')} not built",
    ]
    if caught + survived:
        lines.append(f"caught: {100 * caught / (caught + survived):.1f} % of those built,"
                     f" {100 * caught / (caught + len(unexplained)):.1f} % of those not"
                     f" judged equivalent")
    for path in sorted({m.path for m in tried}):
        mine = [m for m in tried if m.path == path]
        lines.append(f"  {path}: {len(mine)} tried, {count(mine, 'caught')} caught,"
                     f" {count(mine, 'survived')} survived, {count(mine, 'not built')} not built")
    lines.append(f"survivors judged equivalent ({EQUIVALENTS.name}):" if equivalent
                 else "survivors judged equivalent: none")
    for m in equivalent:
        lines.append(f"  {described(m)}\n      {judged[key(m)]}")
    # Each with the entry that would judge it equivalent, once its reason
    # is written under it.
    lines.append("survivors not judged equivalent: faults the suite lets through until a"
                 " reason is written" if unexplained else "survivors not judged equivalent: none")
    for m in unexplained:
        lines.append(f"  {described(m)}\n      entry: {m.path}: {m.signature}")
    gone, caught_now = lapsed(mutants, judged, made)
    for k in gone:
        lines.append(f"entry naming no mutation any more (its line changed): {k[0]}: {k[1]}")
    for k in caught_now:
        lines.append(f"entry whose mutation the suite now catches: {k[0]}: {k[1]}")
    return "\n".join(lines)


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("paths", nargs="*", default=["src"], help="files or directories of src/")
    parser.add_argument("--seconds", type=float, default=3600, help="start no mutation after this")
    parser.add_argument("--limit", type=int, default=0, help="at most this many mutations (0: all)")
    parser.add_argument("--shuffle", type=int, metavar="SEED", help="try them in a random order")
    parser.add_argument("--workers", type=int, default=5, help="mutations tried at once")
    parser.add_argument("--jobs", type=int, default=3, help="ctest's -j in each worker")
    parser.add_argument("--timeout", type=int, default=90, help="seconds for one test")
    parser.add_argument("--preset", choices=["debug", "sanitize"], default="debug",
                        help="the build and suite to run (sanitize: under ASan and UBSan)")
    parser.add_argument("--only", type=re.compile, metavar="REGEX",
                        help="only the mutations whose line 'path:line: change' matches")
    parser.add_argument("--tests", metavar="REGEX",
                        help="run only the tests whose name matches (ctest -R)")
    parser.add_argument("--exclude", metavar="REGEX",
                        help="leave out the tests whose name matches (ctest -E)")
    parser.add_argument("--list", action="store_true", help="list the mutations, run nothing")
    parser.add_argument("--report", type=Path, help="also write the summary to this file")
    return parser.parse_args()


def described(mutant):
    return f"{mutant.path}:{mutant.line}: {mutant.change}"


def every_mutant(options):
    mutants = []
    for path in source_files(TOP, options.paths):
        mutants.extend(mutants_of(path, (TOP / path).read_text()))
    return mutants


def chosen(options, mutants):
    if options.only:
        mutants = [m for m in mutants if options.only.search(described(m))]
    if options.shuffle is not None:
        random.Random(options.shuffle).shuffle(mutants)
    return mutants[: options.limit] if options.limit else mutants


def require_packages():
    script = '. tools/require.sh && require_packages "${FACTURE_PAQUETS_MUTATION[@]}"'
    if subprocess.run(["bash", "-c", script], cwd=TOP).returncode != 0:
        raise SystemExit(1)


def main():
    options = arguments()
    require_packages()
    judged = equivalents()
    made = every_mutant(options)
    mutants = chosen(options, made)
    if options.list:
        for m in mutants:
            print(described(m))
        return
    start = time.monotonic()
    try_all(mutants, options, start)
    text = summary(mutants, time.monotonic() - start, judged, {key(m) for m in made})
    print(text)
    if options.report:
        options.report.write_text(text + "\n")


if __name__ == "__main__":
    sys.exit(main())
