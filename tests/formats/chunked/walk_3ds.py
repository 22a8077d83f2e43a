#!/usr/bin/env python3
"""An independent walk of a 3DS file's appearance chunks, for checking the
reader against real files: what the file defines, counted from its bytes.

Prints one JSON object: the materials (name, whether a diffuse colour and a
texture file are given), the named objects that carry a triangle mesh (face
count, UV count, whether smoothing groups and face material lists are
present) and the keyframer's object nodes (id, object name, parent id,
instance name). With --summary it prints the counts the reader test
compares: materials, textured materials, objects with UVs, objects with
smoothing groups, instance nodes (object nodes beyond the first per object).
"""
import json
import struct
import sys


def chunks(data, begin, end):
    """The children between begin and end, as (id, body start, chunk end).
    A child that overruns its parent, has length below 6, or is cut off ends
    the level."""
    pos = begin
    while pos + 6 <= end:
        cid, length = struct.unpack_from("<HI", data, pos)
        if length < 6 or pos + length > end:
            return
        yield cid, pos + 6, pos + length
        if cid == 0:
            return
        pos += length


def cstring(data, pos, end, limit=None):
    stop = data.find(b"\0", pos, end)
    if stop < 0:
        stop = end
    if limit is not None:
        stop = min(stop, pos + limit)
    return data[pos:stop].decode("latin-1"), min(stop + 1, end)


def material(data, begin, end):
    m = {"name": None, "diffuse": False, "texture": None}
    for cid, body, stop in chunks(data, begin, end):
        if cid == 0xA000:
            m["name"], _ = cstring(data, body, stop)
        elif cid == 0xA020:
            m["diffuse"] = any(c in (0x10, 0x11, 0x12, 0x13) for c, _, _ in chunks(data, body, stop))
        elif cid == 0xA200:
            for c, b, s in chunks(data, body, stop):
                if c == 0xA300:
                    m["texture"], _ = cstring(data, b, s)
    return m


def named_object(data, begin, end):
    name, pos = cstring(data, begin, end, 80)
    obj = {"name": name, "mesh": False, "faces": 0, "uvs": 0, "smoothing": False, "materialLists": 0}
    for cid, body, stop in chunks(data, pos, end):
        if cid != 0x4100:
            continue
        obj["mesh"] = True
        for c, b, s in chunks(data, body, stop):
            if c == 0x4140 and b + 2 <= s:
                obj["uvs"] = struct.unpack_from("<H", data, b)[0]
            elif c == 0x4120 and b + 2 <= s:
                n = struct.unpack_from("<H", data, b)[0]
                obj["faces"] = n
                for fc, fb, fs in chunks(data, b + 2 + 8 * n, s):
                    if fc == 0x4150:
                        obj["smoothing"] = True
                    elif fc == 0x4130:
                        obj["materialLists"] += 1
    return obj


def object_node(data, begin, end):
    node = {"id": None, "name": None, "parent": None, "instance": None}
    for cid, body, stop in chunks(data, begin, end):
        if cid == 0xB030:
            node["id"] = struct.unpack_from("<H", data, body)[0]
        elif cid == 0xB010:
            node["name"], pos = cstring(data, body, stop)
            node["parent"] = struct.unpack_from("<H", data, pos + 4)[0]
        elif cid == 0xB011:
            node["instance"], _ = cstring(data, body, stop)
    return node


def walk(data):
    result = {"materials": [], "objects": [], "nodes": []}
    if len(data) < 6 or struct.unpack_from("<H", data, 0)[0] != 0x4D4D:
        return result
    _, length = struct.unpack_from("<HI", data, 0)
    for cid, body, stop in chunks(data, 6, min(length, len(data))):
        if cid == 0x3D3D:
            for c, b, s in chunks(data, body, stop):
                if c == 0xAFFF:
                    result["materials"].append(material(data, b, s))
                elif c == 0x4000:
                    result["objects"].append(named_object(data, b, s))
        elif cid == 0xB000:
            for c, b, s in chunks(data, body, stop):
                if c == 0xB002:
                    result["nodes"].append(object_node(data, b, s))
    return result


def summary(result):
    meshes = [o for o in result["objects"] if o["mesh"] and o["faces"] > 0]
    seen = set()
    instances = 0
    for n in result["nodes"]:
        if n["name"] == "$$$DUMMY":
            continue
        if n["name"] in seen:
            instances += 1
        seen.add(n["name"])
    return {
        "materials": len(result["materials"]),
        "textured": sum(1 for m in result["materials"] if m["texture"]),
        "uvObjects": sum(1 for o in meshes if o["uvs"] > 0),
        "smoothedObjects": sum(1 for o in meshes if o["smoothing"]),
        "objectNodes": len(result["nodes"]),
        "instances": instances,
    }


def main():
    args = sys.argv[1:]
    brief = "--summary" in args
    paths = [a for a in args if a != "--summary"]
    for path in paths:
        with open(path, "rb") as f:
            result = walk(f.read())
        print(json.dumps(summary(result) if brief else result, sort_keys=True))


if __name__ == "__main__":
    main()
