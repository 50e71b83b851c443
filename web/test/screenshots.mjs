// The README's pictures of the page: the built site in headless Chromium at a desk (1280 × 900),
// on a phone (390 × 844, touch, pixel ratio 2) and as it prints a task (print media, 1280 × 900).
//
//   node web/test/screenshots.mjs [SITE] [OUT_FOLDER]
// with CHROMIUM naming the browser (default /usr/bin/chromium).

import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

import { serve } from '../serve.mjs';

const site = process.argv[2] ?? 'build-web/site';
const out = process.argv[3] ?? 'docs';
const profile = mkdtempSync(join(tmpdir(), 'oblast-shots-'));
const server = await serve(site, 0);
const base = `http://127.0.0.1:${server.address().port}/index.html`;
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  userDataDir: profile,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--hide-scrollbars'],
});
const built = (page) => page.waitForFunction(() => document.body.dataset.state === 'built', { timeout: 120_000 });

try {
  const page = await browser.newPage();

  // At a desk: the worked example at 300 and a point explained.
  await page.setViewport({ width: 1280, height: 900 });
  await page.goto(`${base}#size=300`);
  await built(page);
  const box = await (await page.$('#picture')).boundingBox();
  await page.mouse.click(box.x + box.width * 0.62, box.y + box.height * 0.45);
  await page.mouse.move(box.x + box.width * 0.3, box.y + box.height * 0.7);
  await page.screenshot({ path: join(out, 'web-desktop.png') });

  // On a phone: a drill task answered wrongly, the counterexample marked.
  await page.setViewport({ width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  await page.goto('about:blank');
  await page.goto(`${base}#task=lines-corner`);
  await built(page);
  await page.type('#cond', '(y>=0)and(x<=2)');
  await page.tap('#build');
  await built(page);
  await page.evaluate(() => {
    document.activeElement.blur();
    window.scrollTo(0, 0);
  });
  await page.screenshot({ path: join(out, 'web-phone.png') });

  // Printed: the same task's worksheet and text, nothing of the interface.
  await page.setViewport({ width: 1280, height: 900 });
  await built(page);
  await page.emulateMediaType('print');
  await page.waitForSelector('#print-sheet svg');
  await page.screenshot({ path: join(out, 'web-print.png') });

  // The exam in Python, at a desk and on a phone: a bank task's program as Python writes it,
  // the table's headings quoting it, the table shown and the map of what the script prints.
  // At a desk the program beside the picture; on a phone the panel's map and table, scrolled into
  // view under the picture.
  await page.emulateMediaType('screen');
  for (const [name, viewport, shown] of [
    ['web-exam-python-desktop.png', { width: 1280, height: 900 }, 'exam-task'],
    ['web-exam-python-phone.png', { width: 390, height: 844, hasTouch: true, isMobile: true, deviceScaleFactor: 2 }, 'exam-verdict'],
  ]) {
    await page.setViewport(viewport);
    await page.goto('about:blank');
    await page.goto(`${base}#lang=python`);
    await built(page);
    await page.$eval('#exam-panel', (d) => { d.open = true; });
    await page.select('#exam-task', await page.$eval('#exam-task', (s) => s.options[1].value));
    await page.waitForFunction(() => document.querySelectorAll('#exam-table select').length > 0, { timeout: 120_000 });
    await built(page);
    await page.click('#exam-show');
    await page.evaluate((shown) => {
      document.activeElement.blur();
      document.getElementById(shown).scrollIntoView();
    }, shown);
    await page.screenshot({ path: join(out, name) });
  }
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
