// What a page does with its canvases, recorded inside the page by a script that runs before any of
// the page's own (Playwright's addInitScript): every call that puts or draws pixels on a 2D canvas,
// with the animation frame it was made in and the main-loop frames run before it; the program's
// main-loop frames (emscripten's Module.preMainLoop); and the moments of the page's start-up:
// WebAssembly compiled and instantiated, the program's window opened (its first line of log), the
// first picture, the page's listener for pads added.
//
// The web tests count these calls to check that a still screen puts and draws nothing and that play
// puts at most one picture per animation frame; the web benchmark reads its start-up times here.

// Runs in the page: Playwright passes its source, so it uses nothing from this module.
export function recordPage() {
  const record = {
    calls: [],
    loopFrames: 0,
    instantiateStart: null,
    instantiated: null,
    windowOpened: null,
    padsListened: null,
  };
  window.vostrelinRecord = record;

  // Every callback of one animation frame is handed the frame's time: calls made inside one carry
  // it, calls made anywhere else carry null.
  let frameTime = null;
  const requestFrame = window.requestAnimationFrame;
  window.requestAnimationFrame = function (callback) {
    return requestFrame.call(window, (time) => {
      const outer = frameTime;
      frameTime = time;
      try {
        return callback(time);
      } finally {
        frameTime = outer;
      }
    });
  };

  const context = CanvasRenderingContext2D.prototype;
  for (const name of ['putImageData', 'drawImage', 'fillRect', 'clearRect']) {
    const original = context[name];
    context[name] = function (...args) {
      const call = {
        name,
        time: performance.now(),
        frame: frameTime,
        loopFrames: record.loopFrames,
        canvas: this.canvas.id || 'image',
      };
      if (name === 'putImageData') {
        // The rows put: the dirty rectangle's when one is given, else the whole image's.
        const [image, , dy] = args;
        call.rows = args.length >= 7 ? [dy + args[4], dy + args[4] + args[6]] : [dy, dy + image.height];
      }
      record.calls.push(call);
      return original.apply(this, args);
    };
  }

  // The page instantiates the module at once when it has compiled it by then.
  WebAssembly.Instance = new Proxy(WebAssembly.Instance, {
    construct(target, args) {
      record.instantiateStart ??= performance.now();
      const instance = Reflect.construct(target, args);
      record.instantiated ??= performance.now();
      return instance;
    },
  });
  for (const name of ['instantiate', 'instantiateStreaming']) {
    const original = WebAssembly[name];
    WebAssembly[name] = function (...args) {
      record.instantiateStart ??= performance.now();
      return original.apply(this, args).then((result) => {
        record.instantiated ??= performance.now();
        return result;
      });
    };
  }

  const listen = window.addEventListener;
  window.addEventListener = function (type, ...rest) {
    if (type === 'gamepadconnected') {
      record.padsListened ??= performance.now();
    }
    return listen.call(this, type, ...rest);
  };

  const log = console.log;
  console.log = function (...args) {
    if (record.windowOpened === null && String(args[0]).includes('Window:')) {
      record.windowOpened = performance.now();
    }
    return log.apply(this, args);
  };

  // The page's `var Module = {...}` assigns the global, and so does the program's script: each
  // assignment is given a hook that counts the main loop's frames.
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set: (value) => {
      module = value;
      if (value && !value.preMainLoop) {
        value.preMainLoop = () => {
          ++record.loopFrames;
        };
      }
    },
  });
}

// Checks the calls recorded while a game was played: each was made inside an animation frame, and
// no row of one canvas was put twice in one (one picture per frame at most). Returns the number of
// animation frames that put something, or throws what went wrong.
export function picturesPerAnimationFrame(calls) {
  const frames = new Map();
  for (const call of calls) {
    if (call.frame === null) {
      throw new Error(`${call.name} outside an animation frame, at ${call.time.toFixed(1)} ms`);
    }
    const rows = frames.get(call.frame) ?? [];
    if (call.rows) {
      const [first, end] = call.rows;
      const overlap = rows.find(([a, b, canvas]) => canvas === call.canvas && first < b && a < end);
      if (overlap) {
        throw new Error(`rows ${first}-${end} and ${overlap[0]}-${overlap[1]} put in one animation frame`);
      }
      rows.push([first, end, call.canvas]);
    }
    frames.set(call.frame, rows);
  }
  return frames.size;
}
