#!/usr/bin/env python3
"""Writes a C++ file that compiles only where the bundled backend's raylib.h declares everything
exactly as the raylib.h it is compiled against does.

    compat_declarations.py COMPAT_HEADER USED_FUNCTIONS OUTPUT

COMPAT_HEADER is the backend's raylib.h; USED_FUNCTIONS a file with the names of the raylib
functions that the program calls, one a line (the program's undefined symbols that the system
raylib defines), each of which the backend's header must declare too. The C++ file written to
OUTPUT includes <raylib.h>, the system's, and checks against it:
- each function: declared there, then declared again as the backend's header declares it inside
  extern "C", which a compiler refuses for a C function of another type (return or parameters);
- each structure: its size and alignment, and each member's type and offset, against a structure
  with the backend's members (whose types are then the system's, checked on their own);
- each type alias and each enumeration: the same type, each enumerator of that enumeration with the
  same value;
- each colour: the same four channels.
Any other line of the header stops the script, so that no declaration goes unchecked.
"""

import re
import sys

# The header's own macros, which are not raylib's: its include guard, the version it reports and
# the helper its colours are written with.
OWN_MACROS = {"VOSTRELIN_COMPAT_RAYLIB_H", "RAYLIB_VERSION", "VOSTRELIN_COLOR"}

FUNCTION = re.compile(r"^(?P<declaration>[A-Za-z_][\w \*]*?\b(?P<name>\w+)\((?P<parameters>.*)\));$")
STRUCT_START = re.compile(r"^typedef struct (?P<name>\w+) \{$")
STRUCT_END = re.compile(r"^\} (?P<name>\w+);$")
MEMBER = re.compile(r"^(?P<type>[\w ]+?[ \*]+)(?P<name>\w+);$")
ALIAS = re.compile(r"^typedef (?P<type>\w+) (?P<name>\w+);$")
ENUM_START = re.compile(r"^typedef enum \{$")
ENUMERATOR = re.compile(r"^(?P<name>[A-Z][A-Z0-9_]*) = (?P<value>0x[0-9A-Fa-f]+|\d+),$")
COLOUR = re.compile(r"^#define (?P<name>[A-Z]+) VOSTRELIN_COLOR\((?P<channels>\d+, \d+, \d+, \d+)\)$")
MACRO = re.compile(r"^#(?:define|ifndef) (?P<name>\w+)\b")
# Preprocessor lines that only choose between C and C++, and extern "C" around the declarations.
SKIPPED = re.compile(r'^(#ifdef __cplusplus|#ifndef __cplusplus|#else|#endif|#include <stdbool.h>|extern "C" \{|\})$')


def logical_lines(text):
    """The header's lines without comments, blank lines or the bodies of multi-line macros, with a
    declaration that runs over several lines joined into one."""
    lines = []
    pending = ""
    in_macro = False
    for raw in text.splitlines():
        line = raw.split("//", 1)[0].strip()
        if in_macro:
            in_macro = raw.rstrip().endswith("\\")
            continue
        if not line:
            continue
        if line.startswith("#"):
            if raw.rstrip().endswith("\\"):
                in_macro = True
                line = line.rstrip("\\").strip()
            lines.append(line)
            continue
        pending = f"{pending} {line}".strip() if pending else line
        # A function's declaration ends with its closing parenthesis and semicolon.
        if "(" in pending and not pending.endswith(";"):
            continue
        lines.append(pending)
        pending = ""
    if pending:
        sys.exit(f"compat_declarations.py: unfinished declaration at the end: {pending}")
    return lines


def checks(header_text, used):
    functions = []
    structures = []
    aliases = []
    enumerations = []
    colours = []
    lines = logical_lines(header_text)
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        if m := STRUCT_START.match(line):
            members = []
            while not STRUCT_END.match(lines[i]):
                member = MEMBER.match(lines[i])
                if not member:
                    sys.exit(f"compat_declarations.py: not a member of {m['name']}: {lines[i]}")
                members.append((member["type"].strip(), member["name"]))
                i += 1
            if STRUCT_END.match(lines[i])["name"] != m["name"]:
                sys.exit(f"compat_declarations.py: structure {m['name']} is named otherwise: {lines[i]}")
            i += 1
            structures.append((m["name"], members))
        elif ENUM_START.match(line):
            enumerators = []
            while not STRUCT_END.match(lines[i]):
                enumerator = ENUMERATOR.match(lines[i])
                if not enumerator:
                    sys.exit(f"compat_declarations.py: not an enumerator: {lines[i]}")
                enumerators.append((enumerator["name"], enumerator["value"]))
                i += 1
            enumerations.append((STRUCT_END.match(lines[i])["name"], enumerators))
            i += 1
        elif m := ALIAS.match(line):
            aliases.append((m["name"], m["type"]))
        elif m := COLOUR.match(line):
            colours.append((m["name"], m["channels"]))
        elif SKIPPED.match(line):
            pass
        elif (m := MACRO.match(line)) and m["name"] in OWN_MACROS:
            pass
        elif m := FUNCTION.match(line):
            functions.append((m["name"], m["declaration"]))
        else:
            sys.exit(f"compat_declarations.py: a line it cannot check: {line}")

    declared = {name for name, _ in functions}
    missing = sorted(set(used) - declared)
    if missing:
        sys.exit("compat_declarations.py: the program calls raylib functions that the bundled raylib.h does not "
                 "declare: " + ", ".join(missing))

    out = ["// Written by tests/raylib/compat_declarations.py from the bundled backend's raylib.h: it compiles",
           "// only where that header declares everything as this <raylib.h> does.",
           "#include <raylib.h>", "", "#include <cstddef>", "#include <type_traits>", ""]
    out.append("// Every function is declared by the system's header (before the declarations below could).")
    for name, _ in functions:
        out.append(f"static_assert(std::is_function_v<decltype({name})>);")
    out += ["", "// The same C function may be declared again only with the same type.", 'extern "C" {']
    out += [f"{declaration};" for _, declaration in functions]
    out += ["}", ""]
    for name, members in structures:
        out.append(f"struct Compat{name} {{")
        out += [f"    {type_} {member};" for type_, member in members]
        out.append("};")
        out.append(f"static_assert(sizeof({name}) == sizeof(Compat{name}), \"the size of {name}\");")
        out.append(f"static_assert(alignof({name}) == alignof(Compat{name}), \"the alignment of {name}\");")
        for _, member in members:
            out.append(f"static_assert(std::is_same_v<decltype({name}::{member}), decltype(Compat{name}::{member})>, "
                       f"\"the type of {name}::{member}\");")
            out.append(f"static_assert(offsetof({name}, {member}) == offsetof(Compat{name}, {member}), "
                       f"\"the place of {name}::{member}\");")
        out.append("")
    for name, type_ in aliases:
        out.append(f"static_assert(std::is_same_v<{name}, {type_}>, \"{name} is {type_}\");")
    for name, enumerators in enumerations:
        for enumerator, value in enumerators:
            out.append(f"static_assert(std::is_same_v<decltype({enumerator}), {name}>, \"{enumerator} is a {name}\");")
            out.append(f"static_assert({enumerator} == {value}, \"{enumerator} is {value}\");")
    for name, channels in colours:
        out.append(f"static_assert([] {{ constexpr Color c = {name}; const int expected[] = {{{channels}}}; "
                   "return c.r == expected[0] && c.g == expected[1] && c.b == expected[2] && c.a == expected[3]; }(), "
                   f"\"{name} is ({channels})\");")
    out.append("")
    summary = (f"{len(functions)} functions (the program calls {len(used)} of them), {len(structures)} structures, "
               f"{len(aliases)} type aliases, {sum(len(e) for _, e in enumerations)} enumerators of "
               f"{len(enumerations)} enumerations, {len(colours)} colours")
    return "\n".join(out), summary


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: compat_declarations.py COMPAT_HEADER USED_FUNCTIONS OUTPUT")
    with open(sys.argv[1], encoding="utf-8") as header:
        header_text = header.read()
    with open(sys.argv[2], encoding="utf-8") as used_file:
        used = [line.strip() for line in used_file if line.strip()]
    source, summary = checks(header_text, used)
    with open(sys.argv[3], "w", encoding="utf-8") as output:
        output.write(source)
    print(f"compat_declarations.py: checking {summary}")


if __name__ == "__main__":
    main()
