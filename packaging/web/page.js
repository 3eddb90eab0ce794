// The page around the program: its canvas handed to the program and given the keyboard's focus; on a
// touch screen, buttons and gestures that press the program's keys; the layout that gives the game
// its stage and the controls the space beside or below it; the page that a closed collection leaves;
// and the service worker that keeps the page playable offline.
//
// The pad is one control: a thumb on it holds the arrow of its direction from the pad's centre, and
// rolls from one arrow to another without lifting; a finger rocks between the face buttons (A, Space,
// D) the same way. The controls press keys as the keyboard does: they send keydown and keyup events to the window,
// where the program listens for the keyboard, so every rule of keys holds for them (a held button is
// a held key, a press and release between two frames is one press). A tap on the canvas is a click
// of the mouse at that point, as the program's menu reads the mouse.
(function () {
  'use strict';

  var root = document.documentElement;
  var Keys = {
    ArrowUp: ['ArrowUp', 38],
    ArrowDown: ['ArrowDown', 40],
    ArrowLeft: ['ArrowLeft', 37],
    ArrowRight: ['ArrowRight', 39],
    Space: [' ', 32],
    KeyA: ['a', 65],
    KeyD: ['d', 68],
    KeyP: ['p', 80],
    Escape: ['Escape', 27],
    F11: ['F11', 122]
  };
  // A finger that moves this far (CSS pixels) is a swipe; one that stays within TapSlop and lifts
  // within TapTime (ms) is a tap. Anything else, a long press, does nothing.
  var SwipeDistance = 30;
  var TapSlop = 10;
  var TapTime = 500;
  // The pad's dead zone: a circle about its centre, its radius this part of the pad's width, within
  // which no arrow is held (a thumb rolling from Left to Right lets go of Left before Right).
  var DeadZone = 0.12;

  function sendKey(code, down) {
    var key = Keys[code];
    window.dispatchEvent(new KeyboardEvent(down ? 'keydown' : 'keyup', {
      code: code, key: key[0], keyCode: key[1], which: key[1], bubbles: true, cancelable: true
    }));
  }

  function tapKey(code) {
    sendKey(code, true);
    sendKey(code, false);
  }

  // How many fingers hold each key: two fingers on one button release its key when both have lifted.
  // A button looks pressed while its key is held.
  var holders = {};
  function buttonsOf(code) {
    return document.querySelectorAll('.cluster [data-code="' + code + '"]');
  }
  function hold(code) {
    holders[code] = (holders[code] || 0) + 1;
    if (holders[code] === 1) {
      Array.prototype.forEach.call(buttonsOf(code), function (b) { b.classList.add('down'); });
      sendKey(code, true);
    }
  }
  function letGo(code) {
    holders[code] -= 1;
    if (holders[code] === 0) {
      Array.prototype.forEach.call(buttonsOf(code), function (b) { b.classList.remove('down'); });
      sendKey(code, false);
    }
  }

  function buzz() {
    // Browsers refuse to vibrate before the player has touched the page, and say so in the console.
    if (navigator.vibrate && (!navigator.userActivation || navigator.userActivation.hasBeenActive)) {
      navigator.vibrate(10);
    }
  }

  // ---- the pad and the face buttons: a finger holds the key under it, and changes key as it moves
  //
  // A control takes every finger that lands on it and follows it until it lifts, wherever it goes:
  // `keyAt(x, y, held)` says which key a finger at (x, y) holds, given the key it holds now (null for
  // none). A finger that moves onto another key releases the old one, then presses the new one, as
  // two keys of a keyboard would be.
  function wireSliding(control, landsOn, keyAt) {
    var fingers = {};
    var follow = function (event) {
      if (!(event.pointerId in fingers)) {
        return;
      }
      var held = fingers[event.pointerId];
      var code = keyAt(event.clientX, event.clientY, held);
      if (code === held) {
        return;
      }
      if (held) {
        letGo(held);
      }
      fingers[event.pointerId] = code;
      if (code) {
        hold(code);
        buzz();
      }
    };
    var release = function (event) {
      if (!(event.pointerId in fingers)) {
        return;
      }
      var held = fingers[event.pointerId];
      delete fingers[event.pointerId];
      if (held) {
        letGo(held);
      }
    };
    control.addEventListener('pointerdown', function (event) {
      if (!landsOn(event)) {
        return;
      }
      // No focus moves to the control and no mouse events follow: the canvas keeps the keyboard.
      event.preventDefault();
      if (control.setPointerCapture) {
        control.setPointerCapture(event.pointerId);
      }
      fingers[event.pointerId] = null;
      follow(event);
    });
    control.addEventListener('pointermove', follow);
    control.addEventListener('pointerup', release);
    control.addEventListener('pointercancel', release);
    control.addEventListener('lostpointercapture', release);
  }

  // The pad holds the arrow of the finger's direction from its centre, by angle (the arms meet on
  // the diagonals), and none within the dead zone around the centre; outside the pad too, for a
  // thumb that drifts off it while it steers.
  function wirePad(pad) {
    wireSliding(pad, function () {
      return true;
    }, function (x, y) {
      var box = pad.getBoundingClientRect();
      var dx = x - (box.left + box.width / 2);
      var dy = y - (box.top + box.height / 2);
      if (Math.hypot(dx, dy) < DeadZone * Math.min(box.width, box.height)) {
        return null;
      }
      if (Math.abs(dx) > Math.abs(dy)) {
        return dx > 0 ? 'ArrowRight' : 'ArrowLeft';
      }
      return dy > 0 ? 'ArrowDown' : 'ArrowUp';
    });
  }

  // A finger on a face button holds its key until it lifts or moves onto another face button: a
  // thumb rocks between them, and the gaps between them release nothing.
  function wireFaceButtons(keys) {
    var faces = keys.querySelectorAll('[data-face]');
    var faceAt = function (x, y) {
      for (var i = 0; i < faces.length; ++i) {
        var box = faces[i].getBoundingClientRect();
        if (x >= box.left && x < box.right && y >= box.top && y < box.bottom) {
          return faces[i].getAttribute('data-code');
        }
      }
      return null;
    };
    wireSliding(keys, function (event) {
      return !!event.target.closest('[data-face]');
    }, function (x, y, held) {
      return faceAt(x, y) || held;
    });
  }

  // ---- the other buttons: each finger holds the key of the button it went down on until it lifts
  function wireButton(button) {
    var code = button.getAttribute('data-code');
    // Fullscreen may only be asked for in answer to the player's gesture, which a finger makes when
    // it lifts: the key is pressed and released then.
    var onRelease = code === 'F11';
    var pointers = {};
    var release = function (event) {
      if (!pointers[event.pointerId]) {
        return;
      }
      delete pointers[event.pointerId];
      if (onRelease) {
        if (event.type === 'pointerup') {
          tapKey(code);
        }
        if (Object.keys(pointers).length === 0) {
          button.classList.remove('down');
        }
      } else {
        letGo(code);
      }
    };
    button.addEventListener('pointerdown', function (event) {
      // No focus moves to the button and no mouse events follow: the canvas keeps the keyboard.
      event.preventDefault();
      if (button.setPointerCapture) {
        button.setPointerCapture(event.pointerId);
      }
      pointers[event.pointerId] = true;
      buzz();
      if (onRelease) {
        button.classList.add('down');
      } else {
        hold(code);
      }
    });
    button.addEventListener('pointerup', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('lostpointercapture', release);
  }

  // A click with no pointer behind it comes from a keyboard or a screen reader: a press and release.
  // Enter and Space on a focused button click it and stop there: the program gets the button's key
  // alone, not theirs too. Every other key goes on to the program, as from the canvas.
  function wireClick(button) {
    var code = button.getAttribute('data-code');
    button.addEventListener('click', function (event) {
      if (event.detail === 0) {
        tapKey(code);
      }
    });
    var ownKey = function (event) {
      if (event.key === 'Enter' || event.key === ' ') {
        event.stopPropagation();
      }
    };
    button.addEventListener('keydown', ownKey);
    button.addEventListener('keyup', ownKey);
  }

  // ---- gestures on the canvas: a swipe presses the arrow of its direction, a tap clicks there
  var gestures = {};

  function swipeDirection(dx, dy) {
    if (Math.max(Math.abs(dx), Math.abs(dy)) < SwipeDistance) {
      return null;
    }
    if (Math.abs(dx) > Math.abs(dy)) {
      return dx > 0 ? 'ArrowRight' : 'ArrowLeft';
    }
    return dy > 0 ? 'ArrowDown' : 'ArrowUp';
  }

  function clickAt(canvas, event) {
    var init = { clientX: event.clientX, clientY: event.clientY, button: 0, buttons: 1, bubbles: true, cancelable: true };
    canvas.dispatchEvent(new MouseEvent('mousemove', init));
    canvas.dispatchEvent(new MouseEvent('mousedown', init));
    init.buttons = 0;
    canvas.dispatchEvent(new MouseEvent('mouseup', init));
  }

  function wireCanvas(canvas) {
    canvas.addEventListener('pointerdown', function (event) {
      if (event.pointerType === 'mouse') {
        return; // the program reads the mouse itself
      }
      event.preventDefault();
      if (canvas.setPointerCapture) {
        canvas.setPointerCapture(event.pointerId);
      }
      gestures[event.pointerId] = {
        x: event.clientX, y: event.clientY, startX: event.clientX, startY: event.clientY,
        time: event.timeStamp, pressed: null, moved: false, ignored: !!event.layoutChanged
      };
    });
    canvas.addEventListener('pointermove', function (event) {
      var g = gestures[event.pointerId];
      if (!g) {
        return;
      }
      if (Math.hypot(event.clientX - g.startX, event.clientY - g.startY) > TapSlop) {
        g.moved = true;
      }
      // One press for each stroke: a finger that turns presses the new direction from where it turned.
      var direction = swipeDirection(event.clientX - g.x, event.clientY - g.y);
      if (direction && direction !== g.pressed) {
        tapKey(direction);
        g.pressed = direction;
      }
      if (direction) {
        g.x = event.clientX;
        g.y = event.clientY;
      }
    });
    var end = function (event) {
      var g = gestures[event.pointerId];
      if (!g) {
        return;
      }
      delete gestures[event.pointerId];
      if (event.type === 'pointerup' && !g.moved && !g.ignored && event.timeStamp - g.time < TapTime) {
        clickAt(canvas, event);
      }
    };
    canvas.addEventListener('pointerup', end);
    canvas.addEventListener('pointercancel', end);
    canvas.addEventListener('lostpointercapture', end);
  }

  // ---- the layout: the controls below the stage or beside it, whichever leaves the game more room
  // The program's canvas, in pixels: the build writes in the program's own size.
  var Canvas = { width: @VOSTRELIN_CANVAS_WIDTH@, height: @VOSTRELIN_CANVAS_HEIGHT@ };
  function arrange() {
    if (!root.classList.contains('touch')) {
      return;
    }
    var pad = document.querySelector('.pad');
    var style = getComputedStyle(pad);
    var side = pad.offsetWidth + 2 * parseFloat(style.marginLeft);
    var game = getComputedStyle(document.getElementById('game'));
    var width = root.clientWidth - parseFloat(game.paddingLeft) - parseFloat(game.paddingRight);
    var height = root.clientHeight - parseFloat(game.paddingTop) - parseFloat(game.paddingBottom);
    var below = Math.min(width / Canvas.width, (height - side) / Canvas.height);
    var beside = Math.min((width - 2 * side) / Canvas.width, height / Canvas.height);
    var useBelow = below >= beside;
    root.classList.toggle('below', useBelow);
    root.classList.toggle('beside', !useBelow);
  }

  // The controls show on a screen whose main pointer is a finger, or from the first touch on.
  function showControls() {
    if (root.classList.contains('touch')) {
      return false;
    }
    root.classList.add('touch');
    arrange();
    // The program reads the canvas's size when the page is resized; it just changed without that.
    window.dispatchEvent(new Event('resize'));
    return true;
  }

  // ---- the page of a closed collection: fingers may scroll and zoom it, and its one button starts
  // anew (the keyboard reaches it with Tab: a key that the player meant for the program does not)
  function watchClosing() {
    var closed = document.getElementById('closed');
    new MutationObserver(function () {
      if (closed.hidden) {
        return;
      }
      root.classList.add('closed');
    }).observe(closed, { attributes: true, attributeFilter: ['hidden'] });
    document.getElementById('again').addEventListener('click', function () {
      location.reload();
    });
  }

  function start() {
    if (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) {
      root.classList.add('touch');
    }
    Array.prototype.forEach.call(document.querySelectorAll('.cluster button'), wireClick);
    Array.prototype.forEach.call(document.querySelectorAll('.keys button:not([data-face])'), wireButton);
    wirePad(document.querySelector('.pad'));
    wireFaceButtons(document.querySelector('.keys'));
    var fullscreen = document.querySelector('[data-code="F11"]');
    fullscreen.hidden = !document.fullscreenEnabled;
    var canvas = document.getElementById('screen');
    Module.canvas = canvas;
    window.addEventListener('load', function () {
      canvas.focus({ focusVisible: false });
    });
    wireCanvas(canvas);
    // Registered before the program's own listeners, so that the layout is new when the program
    // reads the canvas's size after a resize or a rotation.
    window.addEventListener('resize', arrange);
    window.addEventListener('pointerdown', function (event) {
      if (event.pointerType !== 'mouse' && showControls()) {
        event.layoutChanged = true; // the finger that brought the controls does nothing else
      }
    }, true);
    document.addEventListener('contextmenu', function (event) {
      if (!root.classList.contains('closed')) {
        event.preventDefault();
      }
    });
    arrange();
    watchClosing();
  }

  // ---- offline: a service worker keeps every file of this build; not from a file or without one
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('service-worker.js').catch(function (error) {
        console.warn('The page cannot be kept for offline play: ' + error);
      });
    });
  }

  start();
})();
