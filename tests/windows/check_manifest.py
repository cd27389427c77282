#!/usr/bin/env python3
"""Takes the application manifest out of the built Windows program's resource
and checks it as Windows would before starting the program: well-formed XML
(xmllint), an assembly identity whose version has four numbers, and what the
program declares (asInvoker, long paths, Windows 10 and 11). Then starts the
program under Wine with its manifest messages on and fails on any of them.

  check_manifest.py --windres PATH --program PATH --version X.Y.Z --emulator CMD
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

RT_MANIFEST = 24
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
WINDOWS_SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
MAX_VERSION_PART = 65535


def name_or_id(data, at):
    """A resource type or name of a .res header, and where the next begins."""
    if data[at:at + 2] == b"\xff\xff":
        return struct.unpack_from("<H", data, at + 2)[0], at + 4
    end = at
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[at:end].decode("utf-16-le"), (end + 2 + 3) & ~3


def resources(data):
    """(type, name, bytes) of each entry of a .res file."""
    at = 0
    while at + 8 <= len(data):
        size, header_size = struct.unpack_from("<II", data, at)
        kind, after = name_or_id(data, at + 8)
        name, _ = name_or_id(data, after)
        yield kind, name, data[at + header_size:at + header_size + size]
        at = (at + header_size + size + 3) & ~3


def manifest_of(windres, program, folder):
    res = os.path.join(folder, "program.res")
    subprocess.run([windres, "-i", program, "-O", "res", "-o", res], check=True)
    with open(res, "rb") as f:
        found = [body for kind, _, body in resources(f.read()) if kind == RT_MANIFEST]
    if len(found) != 1:
        raise SystemExit(f"{len(found)} manifests in {program}, expected 1")
    return found[0]


def expected_version(project_version):
    """Major, minor and patch of the project, then 0: always four numbers."""
    parts = project_version.split(".")[:3]
    return ".".join(parts + ["0"] * (3 - len(parts)) + ["0"])


def content_problems(manifest, project_version):
    problems = []
    root = ElementTree.fromstring(manifest)
    if root.tag != ASM_V1 + "assembly" or root.get("manifestVersion") != "1.0":
        problems.append(f"root element {root.tag} manifestVersion={root.get('manifestVersion')}")
    identities = root.findall(ASM_V1 + "assemblyIdentity")
    if len(identities) != 1:
        return problems + [f"{len(identities)} assemblyIdentity elements, expected 1"]
    identity = identities[0]
    version = identity.get("version", "")
    parts = version.split(".")
    if len(parts) != 4 or not all(p.isdigit() and int(p) <= MAX_VERSION_PART for p in parts):
        problems.append(f"assemblyIdentity version {version!r} is not four numbers of 0 to {MAX_VERSION_PART}")
    if version != expected_version(project_version):
        problems.append(f"assemblyIdentity version {version!r}, expected {expected_version(project_version)!r}")
    if identity.get("type") != "win32" or identity.get("name") != "kovastep":
        problems.append(f"assemblyIdentity type={identity.get('type')} name={identity.get('name')}")
    levels = [e.get("level") for e in root.iter(ASM_V3 + "requestedExecutionLevel")]
    if levels != ["asInvoker"]:
        problems.append(f"requestedExecutionLevel {levels}, expected asInvoker")
    long_paths = [(e.text or "").strip() for e in root.iter(WINDOWS_SETTINGS_2016 + "longPathAware")]
    if long_paths != ["true"]:
        problems.append(f"longPathAware {long_paths}, expected true")
    systems = [e.get("Id") for e in root.iter(COMPATIBILITY + "supportedOS")]
    if WINDOWS_10_AND_11 not in systems:
        problems.append("Windows 10 and 11 missing from supportedOS")
    return problems


def wine_problems(emulator, program):
    """What Wine says of the manifest as it starts the program (no arguments:
    the banner and the sample line)."""
    env = dict(os.environ, WINEDEBUG="-all,err+actctx,warn+actctx")
    done = subprocess.run(emulator + [program], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=120)
    problems = [f"Wine: {line}" for line in done.stderr.decode("utf-8", "replace").splitlines() if ":actctx:" in line]
    if b"You must enter source, destination and mode" not in done.stdout or done.returncode != 1:
        problems.append(f"the program did not run under Wine: status {done.returncode}, output {done.stdout[-200:]!r}")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--windres", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--emulator", nargs="+", required=True)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as folder:
        manifest = manifest_of(args.windres, args.program, folder)
        path = os.path.join(folder, "kovastep.exe.manifest")
        with open(path, "wb") as f:
            f.write(manifest)
        checked = subprocess.run(["xmllint", "--noout", path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        problems = [f"xmllint: {line}" for line in checked.stdout.decode("utf-8", "replace").splitlines()]
        if checked.returncode != 0 and not problems:
            problems.append(f"xmllint exit status {checked.returncode}")
    if not problems:
        problems = content_problems(manifest, args.version)
    problems += wine_problems(args.emulator, args.program)

    if problems:
        print(f"the manifest of {args.program} would keep Windows from starting it, or declares the wrong things:")
        for problem in problems:
            print("  ", problem)
        print(manifest.decode("utf-8", "replace"))
        return 1
    print(f"the manifest of {args.program} is well-formed, version {expected_version(args.version)}, "
          "and Wine starts the program without a word about it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
