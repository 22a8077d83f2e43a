// Reads a glTF binary file with three.js's GLTFLoader and prints what a
// viewer would draw each material with, one line per material:
//   material <name>\tcolour r g b\ttexture 0|1\topacity a
// the colour as displays show it (sRGB, 0 to 1), texture 1 when the loader
// gave the material an image it decoded. Then the bounds, as read_mesh.mjs.
import { readFileSync } from 'node:fs';
import { Box3, SRGBColorSpace, Color } from 'three';
import { GLTFLoader } from 'three/examples/jsm/loaders/GLTFLoader.js';

// Node has no image decoder; the loader's own path (fetch of the embedded
// image's blob, createImageBitmap) runs, and the stand-in decoder below
// checks the bytes are a PNG or JPEG before it hands back a bitmap.
globalThis.self = globalThis;
globalThis.createImageBitmap = async (blob) => {
  const bytes = new Uint8Array(await blob.arrayBuffer());
  const png = bytes[0] === 0x89 && bytes[1] === 0x50 && bytes[2] === 0x4e && bytes[3] === 0x47;
  const jpeg = bytes[0] === 0xff && bytes[1] === 0xd8 && bytes[2] === 0xff;
  if (!png && !jpeg) throw new Error('not a PNG or JPEG image');
  return { width: 1, height: 1, close() {} };
};

const bytes = readFileSync(process.argv[2]);
const arrayBuffer = bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
new GLTFLoader().parse(arrayBuffer, '', (gltf) => {
  const seen = new Map();
  gltf.scene.traverse((node) => {
    if (!node.isMesh) return;
    for (const m of Array.isArray(node.material) ? node.material : [node.material]) seen.set(m.name, m);
  });
  const c = new Color();
  for (const [name, m] of seen) {
    m.color.getRGB(c, SRGBColorSpace);
    const texture = m.map && m.map.image ? 1 : 0;
    console.log(`material ${name}\tcolour ${c.r.toFixed(6)} ${c.g.toFixed(6)} ${c.b.toFixed(6)}\ttexture ${texture}\topacity ${m.opacity}`);
  }
  gltf.scene.updateMatrixWorld(true);
  const box = new Box3().setFromObject(gltf.scene);
  console.log(`min ${box.min.x} ${box.min.y} ${box.min.z}`);
  console.log(`max ${box.max.x} ${box.max.y} ${box.max.z}`);
}, (error) => {
  console.error(String(error));
  process.exit(1);
});
