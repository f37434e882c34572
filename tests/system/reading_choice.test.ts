// Reading choices in the real program: chosen in the settings window, shown by the panel when it
// next opens, with the reading font served from the program's packed assets.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { startDisplay, type Display } from './harness/display.ts';
import { waitFor } from './harness/processes.ts';
import { Program } from './harness/program.ts';

let display: Display;
let program: Program;

before(async () => {
  display = await startDisplay();
  program = await Program.launch(display);
  // Signed in as far as the page knows, so that the settings screen is reached.
  await program.markSignedIn();
});

after(async () => {
  await program?.stop();
  await display?.close();
});

const page = <T>(script: string, ...args: unknown[]) => program.driver.execute<T>(script, ...args);
const panelVisible = async () => (await program.x.windowsNamed('Lucidra')).length > 0;

/** Picks an option of a select on the settings screen as the user would. */
const choose = (id: string, value: string) =>
  page(`const select = document.getElementById(arguments[0]); select.value = arguments[1]; select.dispatchEvent(new Event('change', { bubbles: true }));`, id, value);

const reading = () =>
  page<{ textSize?: string; font?: string; zoom: string; family: string }>(
    'return { textSize: document.documentElement.dataset.textSize, font: document.documentElement.dataset.font, zoom: getComputedStyle(document.documentElement).zoom, family: getComputedStyle(document.body).fontFamily }',
  );

test('200 % and OpenDyslexic chosen in the settings window: the panel shows them when it next opens, in the packed font', async () => {
  const [panel] = await program.driver.windowHandles();
  await waitFor('the panel page', () => page<boolean>('return !!document.querySelector("textarea")'));
  await program.call('window.hide');
  await waitFor('the panel to hide', async () => !(await panelVisible()));

  await program.openSettings();
  await program.dismissWelcome();
  await waitFor('the Reading section', () => page<boolean>('return !!document.getElementById("text-size")'));
  await choose('text-size', '200');
  await choose('font', 'opendyslexic');
  assert.deepEqual({ ...(await reading()), family: undefined }, { textSize: '200', font: 'opendyslexic', zoom: '2', family: undefined });

  await program.x.key('ctrl+shift+a');
  await waitFor('the panel to open', panelVisible);
  await program.driver.switchTo(panel);
  const shown = await reading();
  assert.equal(shown.textSize, '200');
  assert.equal(shown.font, 'opendyslexic');
  assert.equal(shown.zoom, '2');
  assert.match(shown.family, /^"?OpenDyslexic"?,/);

  // The face is loaded and draws the panel's text unlike the system's font.
  await waitFor('the font to load', () =>
    page<boolean>('return [...document.fonts].some((face) => face.family.replace(/"/g, "") === "OpenDyslexic" && face.status === "loaded")'),
  );
  const widths = await page<number[]>(
    'const c = document.createElement("canvas").getContext("2d"); return ["14px OpenDyslexic", "14px sans-serif"].map((font) => { c.font = font; return c.measureText("Clipboard Text").width; })',
  );
  assert.notEqual(widths[0], widths[1]);
  // The page may load fonts from its own origin alone: the regular face's file is the packed one.
  const source = await page<string>(
    'return [...document.styleSheets].flatMap((sheet) => [...sheet.cssRules]).find((rule) => rule instanceof CSSFontFaceRule && rule.style.getPropertyValue("font-family").includes("OpenDyslexic") && rule.style.getPropertyValue("font-weight") === "400").style.getPropertyValue("src")',
  );
  const url = new URL(/url\("?([^")]+)"?\)/.exec(source)![1], 'lucidra-ui://localhost/');
  assert.match(url.pathname, /^\/assets\/opendyslexic-latin-400-normal-[\w-]+\.woff2$/);
  // The program's asset server, the only one of its origin, answers that path with the font.
  const probe = await program.driver.executeAsync<string>(
    'const [url, done] = arguments; new FontFace("Probe", `url(${url})`).load().then((face) => done(face.status), (e) => done(String(e)));',
    url.href,
  );
  assert.equal(probe, 'loaded');
  const packed = path.join(process.env.LUCIDRA_BUILD_DIR ?? path.resolve(import.meta.dirname, '../../build'), 'ui-dist', url.pathname);
  assert.ok(fs.existsSync(packed), `${packed} is in the packed UI`);
});
