// The program's start, run from the page's head: its WebAssembly is compiled as its bytes come, while
// the rest of the page loads, rather than once the program's script has run. That script only
// instantiates it (Module.instantiateWasm, below), at once when it is compiled by then, so that the
// program starts within that script's own run. Compiling as the bytes come needs a server that says
// application/wasm; from any other, the module is compiled once it has come. The fetch takes the
// response of the page's preload.
var vostrelinWasm = { module: null };
vostrelinWasm.compiled = fetch('vostrelin.wasm', { credentials: 'same-origin' }).then(function (response) {
  if (!response.ok) {
    throw new Error('vostrelin.wasm: HTTP ' + response.status);
  }
  if (WebAssembly.compileStreaming && /^application\/wasm\b/.test(response.headers.get('Content-Type') || '')) {
    return WebAssembly.compileStreaming(response);
  }
  return response.arrayBuffer().then(function (bytes) {
    return WebAssembly.compile(bytes);
  });
}).then(function (module) {
  vostrelinWasm.module = module;
  return module;
});

// The program writes its two lines of log to the console. Its canvas comes later in the page than
// this script: page.js hands it over.
var Module = {
  canvas: null,
  print: function (text) { console.log(text); },
  printErr: function (text) { console.warn(text); },
  // The exports when the module is instantiated at once, {} when it is to come.
  instantiateWasm: function (imports, instantiated) {
    var instance = null;
    if (vostrelinWasm.module) {
      try {
        instance = new WebAssembly.Instance(vostrelinWasm.module, imports);
      } catch (error) {
        // A browser may refuse to instantiate a large module on the page's own thread: it is
        // instantiated apart, below.
      }
    }
    if (instance) {
      instantiated(instance, vostrelinWasm.module);
      return instance.exports;
    }
    vostrelinWasm.compiled.then(function (module) {
      return WebAssembly.instantiate(module, imports).then(function (instance) {
        instantiated(instance, module);
      });
    }).catch(function (error) {
      console.warn('The collection cannot start: ' + error);
    });
    return {};
  }
};
