// A pad given to the page as the browser gives one: navigator.getGamepads() answers with a pad in
// the standard mapping that the test moves, and gamepadconnected and gamepaddisconnected are fired
// when it is plugged in and pulled out. The page samples pads once per frame and sees nothing
// between two samples, so a change is held until the page has sampled it twice: once for the
// sample, once more for the frame that reads it after.

// The standard mapping's buttons, by their index in Gamepad.buttons.
export const Button = {
  A: 0,
  B: 1,
  X: 2,
  Y: 3,
  LeftShoulder: 4,
  RightShoulder: 5,
  Back: 8,
  Start: 9,
  Up: 12,
  Down: 13,
  Left: 14,
  Right: 15,
};

// Runs in the page: the pad, the answer of navigator.getGamepads(), and the events.
function padInPage(action, argument) {
  if (!window.vostrelinTestPad) {
    const pad = {
      id: 'Test pad (STANDARD GAMEPAD)',
      index: 0,
      connected: false,
      mapping: 'standard',
      timestamp: 0,
      axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
      samples: 0, // the page's readings of its pads
    };
    window.vostrelinTestPad = pad;
    navigator.getGamepads = () => {
      ++pad.samples;
      return [pad.connected ? pad : null, null, null, null];
    };
  }
  const pad = window.vostrelinTestPad;
  const fire = (type) => {
    const event = new Event(type);
    Object.defineProperty(event, 'gamepad', { value: pad });
    window.dispatchEvent(event);
  };
  pad.timestamp = performance.now();
  if (action === 'connect') {
    pad.connected = true;
    fire('gamepadconnected');
  } else if (action === 'disconnect') {
    pad.connected = false;
    fire('gamepaddisconnected');
  } else if (action === 'button') {
    const [index, down] = argument;
    pad.buttons[index] = { pressed: down, touched: down, value: down ? 1 : 0 };
  } else if (action === 'stick') {
    pad.axes[0] = argument[0];
    pad.axes[1] = argument[1];
  }
}

export class Pad {
  constructor(session) {
    this.session = session;
  }

  // Does `action` in the page, then waits until the page has sampled the pads twice since.
  async do(action, argument = null) {
    const samples = await this.session.page.evaluate(([a, b]) => {
      window.vostrelinPadInPage(a, b);
      return window.vostrelinTestPad.samples;
    }, [action, argument]);
    await this.session.page.waitForFunction((target) => window.vostrelinTestPad.samples >= target, samples + 2);
  }

  // Plugs the pad in while the collection runs. The program then knows the pad at rest: a stick
  // already pushed when a pad arrives presses nothing.
  async plugIn() {
    await this.session.page.evaluate(`window.vostrelinPadInPage = ${padInPage.toString()};`);
    await this.do('connect');
  }

  async pullOut() {
    await this.do('disconnect');
  }

  async press(button) {
    await this.do('button', [button, true]);
  }

  async release(button) {
    await this.do('button', [button, false]);
  }

  async tap(button) {
    await this.press(button);
    await this.release(button);
  }

  // The left stick, each axis from -1 to 1 (y downwards), pushed and let go.
  async push(x, y) {
    await this.do('stick', [x, y]);
    await this.do('stick', [0, 0]);
  }
}
