// The colours of the board: the desktop toolkit's 32-bit colour values
// (0x00BBGGRR, or a system colour 0x80000000 + index) as CSS colours, and
// the list of the colours dialog in its order.
'use strict';

const SystemColorBase = 0x80000000;

// The colour boxes' list: sixteen standard, four extended, thirty system colours.
const NamedColors = [
  ['clBlack', 0x000000], ['clMaroon', 0x000080], ['clGreen', 0x008000], ['clOlive', 0x008080],
  ['clNavy', 0x800000], ['clPurple', 0x800080], ['clTeal', 0x808000], ['clGray', 0x808080],
  ['clSilver', 0xC0C0C0], ['clRed', 0x0000FF], ['clLime', 0x00FF00], ['clYellow', 0x00FFFF],
  ['clBlue', 0xFF0000], ['clFuchsia', 0xFF00FF], ['clAqua', 0xFFFF00], ['clWhite', 0xFFFFFF],
  ['clMoneyGreen', 0xC0DCC0], ['clSkyBlue', 0xF0CAA6], ['clCream', 0xF0FBFF], ['clMedGray', 0xA4A0A0],
  ['clActiveBorder', 10], ['clActiveCaption', 2], ['clAppWorkSpace', 12], ['clBackground', 1],
  ['clBtnFace', 15], ['clBtnHighlight', 20], ['clBtnShadow', 16], ['clBtnText', 18],
  ['clCaptionText', 9], ['clGradientActiveCaption', 27], ['clGradientInactiveCaption', 28],
  ['clGrayText', 17], ['clHighlight', 13], ['clHighlightText', 14], ['clHotLight', 26],
  ['clInactiveBorder', 11], ['clInactiveCaption', 3], ['clInactiveCaptionText', 19], ['clInfoBk', 24],
  ['clInfoText', 23], ['clMenu', 4], ['clMenuBar', 30], ['clMenuHighlight', 29], ['clMenuText', 7],
  ['clScrollBar', 0], ['cl3DDkShadow', 21], ['cl3DLight', 22], ['clWindow', 5], ['clWindowFrame', 6],
  ['clWindowText', 8],
].map(([name, value], k) => [name, k < 20 ? value : (SystemColorBase + value) >>> 0]);

// A page has no desktop palette: the system colours stand for the desktop's
// usual values (as 0x00BBGGRR).
const SystemColorValues = {
  0: 0xC8C8C8, 1: 0x000000, 2: 0xD1B499, 3: 0xDBCDBF, 4: 0xF0F0F0, 5: 0xFFFFFF, 6: 0x646464,
  7: 0x000000, 8: 0x000000, 9: 0x000000, 10: 0xB4B4B4, 11: 0xFCF7F4, 12: 0xABABAB, 13: 0xD77800,
  14: 0xFFFFFF, 15: 0xF0F0F0, 16: 0xA0A0A0, 17: 0x6D6D6D, 18: 0x000000, 19: 0x000000, 20: 0xFFFFFF,
  21: 0x696969, 22: 0xE3E3E3, 23: 0x000000, 24: 0xE1FFFF, 26: 0xCC6600, 27: 0xEAD1B9, 28: 0xF2E4D7,
  29: 0xFF9933, 30: 0xF0F0F0,
};

// 0x00BBGGRR of a colour value, a system colour resolved.
function ResolveColor(value) {
  value = value >>> 0;
  if (value >= SystemColorBase) return SystemColorValues[value - SystemColorBase] ?? 0;
  return value & 0xFFFFFF;
}

function CssColor(value) {
  const c = ResolveColor(value);
  const hex = (n) => n.toString(16).padStart(2, '0');
  return '#' + hex(c & 0xFF) + hex((c >> 8) & 0xFF) + hex((c >> 16) & 0xFF);
}

// The colour as a canvas pixel (little-endian RGBA in a Uint32Array).
function PixelColor(value) {
  return (0xFF000000 | ResolveColor(value)) >>> 0;
}

function ColorName(value) {
  const found = NamedColors.find(([, v]) => v === value >>> 0);
  return found ? found[0] : '$' + (value >>> 0).toString(16).toUpperCase().padStart(8, '0');
}
