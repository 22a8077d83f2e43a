"""Counts the pixels of an 8-bit PNG that differ from its top-left pixel.

Usage: png_pixels.py picture.png -> prints "pixels N differing M".
       png_pixels.py picture.png reference.png -> also prints "unlike U": the
       pixels where some channel differs from the reference's by more than 32;
       with --shape after the reference, the pixels where one picture shows
       its background and the other does not.
       png_pixels.py picture.png R,G,B ... -> also prints "colour R,G,B K" per
       colour given (components 0 to 1): K pixels show that colour in some
       light, their channels in the colour's proportions (each within 0.2
       once both are scaled to a largest channel of 1) and not too dark to
       tell (largest channel at least 48).
"""
import struct
import sys
import zlib


def rows(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise SystemExit('not a PNG')
    pos, idat = 8, b''
    width = height = channels = 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', body[:10])
            if depth != 8:
                raise SystemExit('only 8-bit pictures')
            channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        yield [bytes(line[x * channels:(x + 1) * channels]) for x in range(width)]
        previous = line


def proportions(channels):
    top = max(channels)
    return [c / top for c in channels] if top > 0 else list(channels)


def main():
    args = sys.argv[2:]
    reference = args[0] if args and args[0].endswith('.png') else None
    colour_args = args[1:] if reference else args
    shape = bool(colour_args) and colour_args[0] == '--shape'
    if shape:
        colour_args = colour_args[1:]
    reference_background = None
    colours = [[float(c) for c in arg.split(',')] for arg in colour_args]
    wanted = [proportions(c) for c in colours]
    seen = [0] * len(colours)
    background = None
    total = differing = unlike = 0
    pictures = [rows(sys.argv[1])]
    if reference:
        pictures.append(rows(reference))
    for lines in zip(*pictures):
        for pixels in zip(*lines):
            pixel = pixels[0]
            if background is None:
                background = pixel
            total += 1
            differing += pixel != background
            if len(pixels) > 1:
                if reference_background is None:
                    reference_background = pixels[1]
                if shape:
                    unlike += (pixel != background) != (pixels[1] != reference_background)
                else:
                    unlike += max(abs(x - y) for x, y in zip(pixel, pixels[1])) > 32
            rgb = list(pixel[:3]) if len(pixel) >= 3 else [pixel[0]] * 3
            if max(rgb) < 48:
                continue
            shown = proportions(rgb)
            for k, w in enumerate(wanted):
                seen[k] += all(abs(a - b) <= 0.2 for a, b in zip(shown, w))
    text = f'pixels {total} differing {differing}'
    if reference:
        text += f' unlike {unlike}'
    print(text)
    for arg, count in zip(colour_args, seen):
        print(f'colour {arg} {count}')


main()
