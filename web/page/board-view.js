// The board view: every visible cell a square in the colour its fire,
// person and wall give it (the window's order), with a grid line of one
// pixel after every column and row, drawn from the module's memory; and
// the cell under the pointer, as the window's grid finds it.
'use strict';

const CellSizes = [2, 3, 4, 6, 8, 12, 16, 24, 32];
const DefaultCellSize = 8;

class BoardView {
  constructor(canvas, module, session) {
    this.canvas = canvas;
    this.module = module;
    this.session = session;
    this.cellSize = DefaultCellSize;
    this.context = canvas.getContext('2d', { alpha: false });
    this.image = null;
  }

  get pitch() { return this.cellSize + 1; }

  zoomIn() { this.setCellSize(CellSizes.find((s) => s > this.cellSize) ?? this.cellSize); }
  zoomOut() { this.setCellSize([...CellSizes].reverse().find((s) => s < this.cellSize) ?? this.cellSize); }
  zoomReset() { this.setCellSize(DefaultCellSize); }
  setCellSize(size) {
    this.cellSize = size;
    this.draw();
  }

  // The visible (col, row) under a point of the canvas, or (-1, -1): left
  // of or above the board, or past its last column or row.
  cellAt(x, y) {
    const cols = this.session.cols();
    const rows = this.session.rows();
    const c = x < 0 ? -1 : Math.floor(x / this.pitch);
    const r = y < 0 ? -1 : Math.floor(y / this.pitch);
    if (c < 0 || r < 0 || c >= cols || r >= rows) return [-1, -1];
    return [c, r];
  }

  // The whole board, at once.
  draw() {
    const s = this.session;
    const cols = s.cols();
    const rows = s.rows();
    const pitch = this.pitch;
    const size = this.cellSize;
    const width = cols * pitch;
    const height = rows * pitch;
    if (this.canvas.width !== width || this.canvas.height !== height) {
      this.canvas.width = width;
      this.canvas.height = height;
      this.image = null;
    }
    if (!this.image) {
      this.image = this.context.createImageData(width, height);
      this.pixels = new Uint32Array(this.image.data.buffer);
    }
    const colors = s.colors();
    const fire = PixelColor(colors[0]);
    const person = PixelColor(colors[1]);
    const burning = PixelColor(colors[2]);
    const wall = PixelColor(colors[3]);
    const floor = PixelColor(colors[4]);
    // Grid lines light grey, mid grey on a light grey background.
    const line = PixelColor(ResolveColor(colors[4]) === 0xC0C0C0 ? 0x808080 : 0xC0C0C0);
    const heap = this.module.HEAPU8;
    const heapSigned = this.module.HEAP8;
    const firePlane = s.firePlane();
    const personPlane = s.personPlane();
    const wallPlane = s.wallPlane();
    const capacity = this.module.GridCapacity;
    const px = this.pixels;
    px.fill(line);
    for (let r = 0; r < rows; ++r) {
      const top = r * pitch * width;
      for (let c = 0; c < cols; ++c) {
        const k = (c + 1) * capacity + r + 1;
        const f = heap[firePlane + k];
        const p = heapSigned[personPlane + k];
        let color;
        if (f !== 0 && p !== 0) color = burning;
        else if (f !== 0) color = fire;
        else if (p !== 0) color = person;
        else if (heap[wallPlane + k] === 1) color = wall;
        else color = floor;
        const left = top + c * pitch;
        px.fill(color, left, left + size);
      }
      // The first pixel row of the cells is copied down to the others.
      for (let y = 1; y < size; ++y) px.copyWithin(top + y * width, top, top + width);
    }
    this.context.putImageData(this.image, 0, 0);
  }
}
