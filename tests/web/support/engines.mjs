// The three browser engines that the web suite plays the page in, each through its own driver:
// Chromium's Blink through Playwright (the DevTools protocol), Firefox's Gecko through puppeteer
// (WebDriver BiDi) and WebKitGTK's MiniBrowser through selenium-webdriver (WebKitWebDriver, classic
// WebDriver). VOSTRELIN_WEB_ENGINE names the engine of a run: chromium (the default), firefox or
// webkit. The test files describe each case once, against the small interface below, and every
// engine's driver plays it; a case that needs what a driver cannot do is skipped in that engine's
// run, with the reason (`lacks`).
//
// An engine (`launchEngine()`) has a `name`, a `version`, `newPage({ width, height, context,
// prepare })` and `close()`. A page, fresh and sharing nothing with the pages before it, is given
// its viewport in CSS pixels at one device pixel each; `context` is what Playwright's browser
// context is given instead (a device that Chromium emulates), `prepare(page)` what a Playwright page
// is given before it opens (init scripts). A page has:
//   goto(url), reload()                    and wait for the load event;
//   evaluate(fn, arg)                      fn(arg) run in the page, its result (awaited) as JSON;
//   screenshot({ clip, scale })            a PNG of the viewport, or of clip (in CSS pixels), one
//                                          pixel a CSS pixel (scale 'device': Chromium's devices);
//   keyDown(code), keyUp(code), press(code)    keys by their KeyboardEvent.code names;
//   mouseMove(x, y), click(x, y)           the mouse at a viewport point, in CSS pixels;
//   fingerDown(id, x, y), fingerMove(id, x, y), fingerUp(id)   touches, one id per finger;
//   resize(width, height), size()          the viewport;
//   letFocusGo(), loseFocus(), regainFocus()   the page's focus going to something else and back
//                                          (letFocusGo first, before the page is played, where a
//                                          driver keeps every page focused); loseFocus resolves to
//                                          { keyUp(code), close() }: the keyboard of what has the
//                                          focus meanwhile;
//   goOffline()                            the browser without a network;
//   watch(sink)                            what the page prints and fetches: sink.consoleError,
//                                          pageError, request, requestFailed, badResponse (text);
//                                          a page whose driver sees no requests has
//                                          `watchesRequests: false`;
//   problemsSoFar()                        what a driver without events saw in the page itself;
//   close().
// A page may also carry its driver's own objects (Chromium's: `page` and `context`, Playwright's),
// for the cases that only that driver can play.
export const EngineName = process.env.VOSTRELIN_WEB_ENGINE ?? 'chromium';

// What a driver cannot do, by engine: each ability the driver lacks, with the reason a case that
// needs it is skipped. Everything else every driver does. The abilities: touch (fingers on the
// page), touchScreen (a phone or tablet emulated: coarse pointer, mobile viewport, device pixels,
// pinch zoom), keysElsewhere (keys sent to what has the focus while the page has not), seeAway (a
// screenshot of the page while it has lost the focus), offline (the browser told it has no network).
const Lacking = {
  chromium: {},
  firefox: {
    touchScreen:
      "Gecko's driver emulates no touch screen (no coarse pointer, no mobile viewport, no pinch zoom): " +
      'the page is a desktop page touched by a finger',
  },
  webkit: {
    touch: "WebKitWebDriver sends a pointer of type 'touch' as the mouse: no touch reaches the page",
    touchScreen: 'WebKitWebDriver emulates no touch screen',
    keysElsewhere:
      'the page loses its focus to a minimised window, and WebKitWebDriver has no other window to take the keys ' +
      '(a second window of MiniBrowser does not take the focus on a display without a window manager)',
    seeAway: 'a minimised window is not painted: its screenshot waits until the window is restored',
    offline: 'WebKitWebDriver cannot take the browser off the network: only the server stops',
  },
};

if (!Object.hasOwn(Lacking, EngineName)) {
  throw new Error(`VOSTRELIN_WEB_ENGINE=${EngineName}: the engines are ${Object.keys(Lacking).join(', ')}`);
}

// For node:test's `skip`: false when this run's driver has every ability named, else why not.
export function lacks(...abilities) {
  const missing = abilities.map((a) => Lacking[EngineName][a]).filter(Boolean);
  return missing.length > 0 ? `not in ${EngineName}: ${missing.join('; ')}` : false;
}

// For a case that only one engine's driver plays, and why.
export function onlyIn(engine, why) {
  return engine === EngineName ? false : `only in ${engine}: ${why}`;
}

export function can(ability) {
  return !Lacking[EngineName][ability];
}

export async function launchEngine() {
  const module = await import(`./engine_${EngineName}.mjs`);
  return module.launch();
}

// WebDriver's key values (its table of normalised keys) of the codes that are not a letter or a
// digit and that the cases press. The main Enter key is WebDriver's Return: its Enter is the
// keypad's (code NumpadEnter).
const WebDriverKeys = {
  Enter: '\uE006',
  ShiftLeft: '\uE008',
  Escape: '\uE00C',
  Space: ' ',
  ArrowLeft: '\uE012',
  ArrowUp: '\uE013',
  ArrowRight: '\uE014',
  ArrowDown: '\uE015',
  Numpad8: '\uE022',
  F11: '\uE03B',
  Minus: '-',
  Backquote: '`',
};

// The WebDriver key value of a KeyboardEvent.code name, for the two WebDriver drivers.
export function webDriverKey(code) {
  if (Object.hasOwn(WebDriverKeys, code)) {
    return WebDriverKeys[code];
  }
  const letter = /^Key([A-Z])$/.exec(code);
  if (letter) {
    return letter[1].toLowerCase();
  }
  const digit = /^Digit([0-9])$/.exec(code);
  if (digit) {
    return digit[1];
  }
  throw new Error(`no WebDriver key for ${code}`);
}

// What a page prints and fetches, from the events of a Playwright or a puppeteer page, which are
// alike: console errors, uncaught errors, every request, the failed ones and responses of 400 or more.
function watchPageEvents(page, sink) {
  page.on('console', (message) => {
    if (message.type() === 'error') {
      sink.consoleError(message.text());
    }
  });
  page.on('pageerror', (error) => sink.pageError(String(error)));
  page.on('request', (request) => sink.request(request.url()));
  page.on('requestfailed', (request) => sink.requestFailed(`${request.url()}: ${request.failure()?.errorText}`));
  page.on('response', (response) => {
    if (response.status() >= 400) {
      sink.badResponse(`${response.status()} ${response.url()}`);
    }
  });
}

// A page through a driver whose page object has the calls that Playwright and puppeteer share
// (`goto`, `reload`, `evaluate`, `keyboard`, `mouse` and the page's events): what Chromium's and
// Firefox's pages do alike. `key` names a key as the driver does; `point` makes a coordinate one
// the driver takes.
export class SharedApiPage {
  constructor(tab, { key = (code) => code, point = (value) => value } = {}) {
    this.tab = tab;
    this.key = key;
    this.point = point;
    this.fingers = new Map();
  }

  watch(sink) {
    watchPageEvents(this.tab, sink);
  }

  // The page's events tell everything.
  async problemsSoFar() {
    return [];
  }

  async goto(url, { timeout }) {
    await this.tab.goto(url, { waitUntil: 'load', timeout });
  }

  async reload({ timeout }) {
    await this.tab.reload({ waitUntil: 'load', timeout });
  }

  evaluate(fn, arg) {
    return this.tab.evaluate(fn, arg);
  }

  keyDown(code) {
    return this.tab.keyboard.down(this.key(code));
  }

  keyUp(code) {
    return this.tab.keyboard.up(this.key(code));
  }

  press(code) {
    return this.tab.keyboard.press(this.key(code));
  }

  mouseMove(x, y) {
    return this.tab.mouse.move(this.point(x), this.point(y));
  }

  click(x, y) {
    return this.tab.mouse.click(this.point(x), this.point(y));
  }
}

// A wait in the test process itself, for a driver that has no wait of its own.
export const sleep = (milliseconds) => new Promise((done) => setTimeout(done, milliseconds));

// Runs `fn(arg)` in the page through `execute(script, arg)`, a driver's asynchronous script call
// (WebDriver's Execute Async Script): the function's source, its result awaited, and an error
// thrown in the page thrown here.
export async function evaluateAsync(execute, fn, arg) {
  if (typeof fn !== 'function') {
    throw new Error('evaluate takes a function');
  }
  const script = `const [arg, done] = arguments;
    Promise.resolve().then(() => (${fn.toString()})(arg)).then(
      (value) => done({ value: value === undefined ? null : value }),
      (error) => done({ error: String((error && error.stack) || error) }));`;
  const answer = await execute(script, arg ?? null);
  if (answer && Object.hasOwn(answer, 'error')) {
    throw new Error(`in the page: ${answer.error}`);
  }
  return answer?.value ?? null;
}
