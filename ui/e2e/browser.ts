import { chromium, type Browser, type BrowserContext, type Page } from 'playwright-core';
import { inject } from 'vitest';
import { createAssetServer } from './assetServer';
import { installStandInHost, type BridgeCall, type StandInOptions } from './standInHost';

// Debian's chromium with the built UI served under a UI origin, as the host serves it.
export const UI_ORIGIN = 'http://lucidra.localhost';
const CHROMIUM = '/usr/bin/chromium';
const FLAGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

export interface UiPage {
  page: Page;
  /** Every console line of the page, as "type: text". */
  consoleLines: string[];
  /** Uncaught errors of the page. */
  pageErrors: string[];
  calls(cmd?: string): Promise<BridgeCall[]>;
  /** Delivers a message as the host does, through window.__lucidra.receive. */
  deliver(message: { event: string; payload: unknown } | { channel: string; payload: unknown }): Promise<void>;
}

export type OpenOptions = StandInOptions & {
  hash?: string;
  storage?: string;
  /** Further web-storage entries at start, by key. */
  entries?: Record<string, string>;
  viewport?: { width: number; height: number };
  /** The system's preferences as the page sees them. */
  media?: { colorScheme?: 'light' | 'dark'; contrast?: 'more'; forcedColors?: 'active' };
  /** Runs in the page before its own script, at every load. */
  initScript?: () => void;
};

export interface Chromium {
  open(options?: OpenOptions): Promise<UiPage>;
  /** Another window of the same program: a page sharing the first one's web storage. */
  openBeside(first: UiPage, options?: OpenOptions): Promise<UiPage>;
  close(): Promise<void>;
}

export async function launchChromium(): Promise<Chromium> {
  // Playwright gives every launch a fresh user-data folder of its own.
  const browser: Browser = await chromium.launch({ executablePath: CHROMIUM, headless: true, args: FLAGS });
  const assets = createAssetServer(inject('uiDist'));

  async function openIn(context: BrowserContext, options: OpenOptions): Promise<UiPage> {
    const page = await context.newPage();
    // A step that waits for an element gives up like the polls do, instead of at the test's end.
    page.setDefaultTimeout(15_000);
    if (options.viewport) await page.setViewportSize(options.viewport);
    const consoleLines: string[] = [];
    const pageErrors: string[] = [];
    page.on('console', (line) => consoleLines.push(`${line.type()}: ${line.text()}`));
    page.on('pageerror', (error) => pageErrors.push(String(error)));
    const { initScript, ...standIn } = options;
    await page.addInitScript(installStandInHost, standIn);
    if (initScript) await page.addInitScript(initScript);
    await page.goto(`${UI_ORIGIN}/${options.hash ? `#${options.hash}` : ''}`);
    return {
      page,
      consoleLines,
      pageErrors,
      calls: (cmd) =>
        page.evaluate((name) => window.__standIn.calls.filter((call) => !name || call.cmd === name), cmd),
      deliver: (message) => page.evaluate((m) => window.__lucidra!.receive(m), message),
    };
  }

  return {
    async open(options = {}) {
      // A context of its own per page: fresh web storage, or the entry the test gives.
      const context = await browser.newContext({
        viewport: { width: 480, height: 700 },
        // The page is served here by interception, so chromium counts it as a public page that
        // must be allowed to reach the service on loopback, as the program's web view may.
        permissions: ['local-network-access'],
        ...options.media,
        storageState: {
          cookies: [],
          origins: [
            {
              origin: UI_ORIGIN,
              localStorage: Object.entries({ 'lucidra-store': options.storage, ...options.entries })
                .filter((entry): entry is [string, string] => entry[1] !== undefined)
                .map(([name, value]) => ({ name, value })),
            },
          ],
        },
      });
      await context.route(`${UI_ORIGIN}/**`, (route) => {
        const asset = assets.serve(new URL(route.request().url()).pathname);
        if (!asset) return route.fulfill({ status: 404 });
        return route.fulfill({ status: 200, body: asset.body, contentType: asset.contentType, headers: asset.headers });
      });
      return openIn(context, options);
    },
    openBeside: (first, options = {}) => openIn(first.page.context(), options),
    close: () => browser.close(),
  };
}
