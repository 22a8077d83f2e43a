"""Reads a VRML 1.0 file with Coin and prints what it holds as triangles.

Usage: /usr/bin/python3 coin_read.py file.wrl
Prints "triangles N", "min x y z" and "max x y z"; exits 1 when Coin cannot
read the file (its read errors go to standard error).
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
low = [float('inf')] * 3
high = [float('-inf')] * 3


def triangle(_data, _action, *corners):
    global count
    count += 1
    for corner in corners:
        point = corner.getPoint()
        for axis in range(3):
            low[axis] = min(low[axis], point[axis])
            high[axis] = max(high[axis], point[axis])


action = coin.SoCallbackAction()
action.addTriangleCallback(coin.SoShape.getClassTypeId(), triangle, None)
action.apply(root)
print(f'triangles {count}')
print('min %r %r %r' % tuple(low))
print('max %r %r %r' % tuple(high))
