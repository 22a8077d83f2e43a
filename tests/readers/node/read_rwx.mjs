// Reads a RenderWare script with a real RWX loader and prints what it built:
// "triangles N", the bounds "min x y z" / "max x y z" in model units, and
// "volume V": the signed volume enclosed by the triangles in the loader's
// corner order (positive for a closed surface wound counter-clockwise seen
// from outside).
import { readFileSync } from 'node:fs';
import { Box3, Vector3 } from 'three';
import RWXLoader from 'three-rwx-loader';

const path = process.argv[2];
// The loader places prototypes by ProtoInstance; ProtoInstanceGeometry does the
// same for a prototype of geometry only, so read it as the loader knows it.
const text = readFileSync(path, 'utf8').replace(/\bProtoInstanceGeometry\b/g, 'ProtoInstance');

const loader = new RWXLoader();
loader.parse(path, text, '.', (root) => {
  root.updateMatrixWorld(true);
  let triangles = 0;
  const box = new Box3();
  const point = new Vector3();
  const corner = [new Vector3(), new Vector3(), new Vector3()];
  const cross = new Vector3();
  let volume = 0;
  root.traverse((node) => {
    if (!node.isMesh) return;
    const geometry = node.geometry;
    const positions = geometry.getAttribute('position');
    const index = geometry.getIndex();
    const corners = index ? index.count : positions.count;
    triangles += corners / 3;
    for (let i = 0; i < corners; i++) {
      point.fromBufferAttribute(positions, index ? index.getX(i) : i).applyMatrix4(node.matrixWorld);
      box.expandByPoint(point);
      corner[i % 3].copy(point).divideScalar(10);
      if (i % 3 === 2) volume += corner[0].dot(cross.crossVectors(corner[1], corner[2])) / 6;
    }
  });
  // The loader scales the model by 10 (RenderWare units are decameters).
  const min = box.min.divideScalar(10);
  const max = box.max.divideScalar(10);
  console.log(`triangles ${triangles}`);
  console.log(`min ${min.x} ${min.y} ${min.z}`);
  console.log(`max ${max.x} ${max.y} ${max.z}`);
  console.log(`volume ${volume}`);
});
