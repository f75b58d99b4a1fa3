// node_pre.js - the Node.js build reads its .wasm from beside the script itself: this
// Emscripten would otherwise fetch() it by path, which Node.js's fetch refuses.
Module['wasmBinary'] = require('fs').readFileSync(require('path').join(__dirname, 'tummytrek.wasm'));
