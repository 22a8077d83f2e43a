"""Reads a VRML 1.0 file with Coin and prints what it holds as triangles.

Usage: /usr/bin/python3 coin_read.py file.wrl
Prints "triangles N", "min x y z", "max x y z" and "volume V", the signed
volume enclosed by the triangles in the order Coin hands out their corners
(positive for a closed surface wound counter-clockwise seen from outside);
exits 1 when Coin cannot read the file (its read errors go to standard error).
"""
import sys

from pivy import coin

coin.SoDB.init()
source = coin.SoInput()
if not source.openFile(sys.argv[1]):
    sys.exit(1)
root = coin.SoDB.readAll(source)
if root is None:
    sys.exit(1)

count = 0
volume = 0.0
low = [float('inf')] * 3
high = [float('-inf')] * 3


def triangle(_data, _action, *corners):
    global count, volume
    count += 1
    points = [corner.getPoint() for corner in corners]
    for point in points:
        for axis in range(3):
            low[axis] = min(low[axis], point[axis])
            high[axis] = max(high[axis], point[axis])
    a, b, c = ([p[0], p[1], p[2]] for p in points)
    volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2])
               + a[2] * (b[0] * c[1] - b[1] * c[0])) / 6.0


action = coin.SoCallbackAction()
action.addTriangleCallback(coin.SoShape.getClassTypeId(), triangle, None)
action.apply(root)
print(f'triangles {count}')
print('min %r %r %r' % tuple(low))
print('max %r %r %r' % tuple(high))
print('volume %r' % volume)
