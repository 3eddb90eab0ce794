// The page's markup and style sheet through the W3C Nu HTML checker (npm vnu-jar, run by Java), as a
// server sends them: no error and no warning, its checks of the page's Content-Security-Policy
// against what the page loads included.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

import { siteFolder } from './support/browser.mjs';
import { serveSite } from './support/site_server.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const Checker = join(here, 'node_modules/vnu-jar/build/dist/vnu.jar');
const Java = process.env.VOSTRELIN_JAVA ?? 'java';

test('the Nu HTML checker finds no error and no warning in the page and its style sheet', async (t) => {
  const site = await serveSite(siteFolder());
  let output;
  try {
    // The checker refuses addresses of this machine unless told otherwise. It exits with 1 when it
    // reports an error; its report, on the standard error, says which.
    const run = promisify(execFile);
    const args = ['-Dnu.validator.servlet.allow-forbidden-hosts=true', '-jar', Checker, '--format', 'json', '--also-check-css'];
    output = await run(Java, [...args, site.url, `${site.url}page.css`]).catch((error) => error);
  } finally {
    await site.close();
  }
  let report;
  try {
    report = JSON.parse(output.stderr);
  } catch {
    assert.fail(`the checker gave no report: ${output.stderr || output.message}`);
  }
  const isProblem = (m) => m.type !== 'info' || m.subType === 'warning';
  for (const m of report.messages.filter((m) => !isProblem(m))) {
    t.diagnostic(`${m.url}:${m.lastLine}: ${m.message}`);
  }
  const problems = report.messages.filter(isProblem).map((m) => `${m.type} ${m.subType ?? ''} ${m.url}:${m.lastLine}: ${m.message}`);
  assert.deepEqual(problems, [], `the checker ${report.version}`);
});
