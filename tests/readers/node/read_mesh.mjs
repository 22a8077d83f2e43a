// Reads a Wavefront OBJ, binary STL or glTF binary file with three.js's own
// loaders and prints what they built: "triangles N" and the bounds
// "min x y z" / "max x y z" in model units.
import { readFileSync } from 'node:fs';
import { Box3, Mesh, Vector3 } from 'three';
import { OBJLoader } from 'three/examples/jsm/loaders/OBJLoader.js';
import { STLLoader } from 'three/examples/jsm/loaders/STLLoader.js';
import { GLTFLoader } from 'three/examples/jsm/loaders/GLTFLoader.js';

// Node has no image decoder: embedded images go through the loader's own
// path (fetch of the image's blob, createImageBitmap) to this stand-in.
globalThis.self = globalThis;
globalThis.createImageBitmap = async () => ({ width: 1, height: 1, close() {} });

const path = process.argv[2];
const bytes = readFileSync(path);
const arrayBuffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);

function report(root) {
  root.updateMatrixWorld(true);
  let triangles = 0;
  const box = new Box3();
  const point = new Vector3();
  root.traverse((node) => {
    if (!node.isMesh) return;
    const positions = node.geometry.getAttribute('position');
    const index = node.geometry.getIndex();
    const corners = index ? index.count : positions.count;
    triangles += corners / 3;
    for (let i = 0; i < corners; i++) {
      point.fromBufferAttribute(positions, index ? index.getX(i) : i).applyMatrix4(node.matrixWorld);
      box.expandByPoint(point);
    }
  });
  console.log(`triangles ${triangles}`);
  if (triangles > 0) {
    console.log(`min ${box.min.x} ${box.min.y} ${box.min.z}`);
    console.log(`max ${box.max.x} ${box.max.y} ${box.max.z}`);
  }
}

if (path.endsWith('.obj')) {
  report(new OBJLoader().parse(bytes.toString('utf8')));
} else if (path.endsWith('.stl')) {
  report(new Mesh(new STLLoader().parse(arrayBuffer)));
} else if (path.endsWith('.glb')) {
  new GLTFLoader().parse(arrayBuffer, '', (gltf) => report(gltf.scene), (error) => {
    console.error(String(error));
    process.exit(1);
  });
} else {
  console.error(`not a file type this script reads: ${path}`);
  process.exit(2);
}
