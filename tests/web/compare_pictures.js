// Compares two PNG pictures of the same frame drawn by different GL implementations (the native window
// and the browser's WebGL2): the same size, and nearly every pixel close in colour. Rasterisers differ
// at edges and in rounding, so a few pixels may differ; a missing layer, a wrong camera or a blank
// canvas changes far more.
//   node compare_pictures.js EXPECTED.png ACTUAL.png
'use strict';
const fs = require('fs');
const zlib = require('zlib');

// 8-bit RGB or RGBA, not interlaced: what the game's screenshots and Chromium's captures are.
function readPng(file) {
  const data = fs.readFileSync(file);
  let width = 0, height = 0, channels = 0;
  const idat = [];
  for (let at = 8; at < data.length;) {
    const length = data.readUInt32BE(at), type = data.toString('latin1', at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4);
      const depth = body[8], color = body[9], interlace = body[12];
      if (depth !== 8 || (color !== 2 && color !== 6) || interlace) throw new Error(`${file}: unsupported PNG form`);
      channels = color === 6 ? 4 : 3;
    } else if (type === 'IDAT') idat.push(body);
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, pixels = Buffer.alloc(width * height * 3);
  let previous = Buffer.alloc(stride), row = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? row[x - channels] : 0, b = previous[x], c = x >= channels ? previous[x - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[x] = (line[x] + p) & 255;
    }
    for (let x = 0; x < width; ++x) row.copy(pixels, (y * width + x) * 3, x * channels, x * channels + 3);
    [previous, row] = [row, previous];
  }
  return { width, height, pixels };
}

const expected = readPng(process.argv[2]), actual = readPng(process.argv[3]);
if (expected.width !== actual.width || expected.height !== actual.height) {
  console.error(`pictures: ${actual.width}x${actual.height}, expected ${expected.width}x${expected.height}`);
  process.exit(1);
}
// A pixel is off when one channel differs by more than this; at most this share of pixels may be off.
const channelTolerance = 40, offShareAllowed = 0.02;
let off = 0, total = 0;
const count = expected.width * expected.height;
for (let i = 0; i < count * 3; i += 3) {
  let worst = 0;
  for (let c = 0; c < 3; ++c) worst = Math.max(worst, Math.abs(expected.pixels[i + c] - actual.pixels[i + c]));
  total += worst;
  if (worst > channelTolerance) ++off;
}
const share = off / count;
console.log(`pictures: ${(100 * share).toFixed(2)}% of pixels off by more than ${channelTolerance}, mean difference ${(total / count).toFixed(2)}`);
process.exit(share <= offShareAllowed ? 0 : 1);
