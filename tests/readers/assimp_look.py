"""What assimp reads of a model's appearance.

Usage: assimp_look.py model -> prints "materials N", the material count of
`assimp info`, and "uv_channels M" and "uv_meshes K": the most texture
coordinate sets any mesh of `assimp dump` has, and how many meshes have one.
"""
import os
import re
import subprocess
import sys
import tempfile


def main():
    model = sys.argv[1]
    info = subprocess.run(['assimp', 'info', model], capture_output=True, text=True, check=True).stdout
    materials = re.search(r'^Materials:\s+(\d+)', info, re.M)
    if not materials:
        raise SystemExit('assimp info gave no material count')
    with tempfile.TemporaryDirectory() as scratch:
        dump = os.path.join(scratch, 'dump.xml')
        subprocess.run(['assimp', 'dump', model, dump, '-s'], capture_output=True, check=True)
        text = open(dump, 'rb').read().decode('utf-8', 'replace')
    channels = meshes = 0
    for mesh in re.findall(r'<Mesh .*?</Mesh>', text, re.S):
        sets = {int(s) for s in re.findall(r'<TextureCoords [^>]*set="(\d+)"', mesh)}
        channels = max(channels, len(sets))
        meshes += bool(sets)
    print(f'materials {materials.group(1)}')
    print(f'uv_channels {channels}')
    print(f'uv_meshes {meshes}')


main()
