// Debian's Chromium as the web tests and the web benchmark start it.
export const ChromiumPath = process.env.VOSTRELIN_CHROMIUM ?? '/usr/bin/chromium';

// Chromium makes connections of its own at start-up (updates, field trials, sync) that a closed
// network refuses; these switches turn them off. Playwright gives it a fresh profile folder.
export const ChromiumSwitches = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];
