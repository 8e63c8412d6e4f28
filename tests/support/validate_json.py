#!/usr/bin/env python3
"""Validates JSON documents against one of vezer's JSON Schemas (draft 2020-12) with python3-jsonschema.

    validate_json.py SCHEMA_DIR SCHEMA_FILE < documents

Standard input holds one document per line. Every schema of SCHEMA_DIR is checked against the draft's
meta-schema and is available to the others' $ref by its $id. Exits 0 when every line validates, 1 with
the reasons on standard error otherwise, 2 on a usage or schema error.
"""
import json
import os
import sys

import jsonschema


def make_validator(schema, store):
    """A 2020-12 validator that resolves $ref to the other schemas by their $id: through the referencing
    library where the installed jsonschema has it, else through its older RefResolver."""
    try:
        from referencing import Registry, Resource
    except ImportError:
        resolver = jsonschema.RefResolver.from_schema(schema, store=store)
        return jsonschema.Draft202012Validator(schema, resolver=resolver)
    registry = Registry().with_resources((uri, Resource.from_contents(s)) for uri, s in store.items())
    return jsonschema.Draft202012Validator(schema, registry=registry)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    folder, name = sys.argv[1], sys.argv[2]
    store = {}
    for entry in sorted(os.listdir(folder)):
        if not entry.endswith(".schema.json"):
            continue
        with open(os.path.join(folder, entry), encoding="utf-8") as f:
            schema = json.load(f)
        jsonschema.Draft202012Validator.check_schema(schema)
        store[schema["$id"]] = schema
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        schema = json.load(f)
    validator = make_validator(schema, store)
    lines = [line for line in sys.stdin.read().split("\n") if line.strip()]
    if not lines:
        print("no document on standard input", file=sys.stderr)
        return 1
    failed = False
    for number, line in enumerate(lines, 1):
        document = json.loads(line)
        for error in validator.iter_errors(document):
            failed = True
            where = "/".join(str(p) for p in error.absolute_path)
            print(f"line {number}: at /{where}: {error.message}", file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
