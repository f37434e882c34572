import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { launchChromium, type Chromium, type UiPage } from './browser';
import { desktopToken, requestsTo, resetService, SIGN_IN_ADDRESS } from './service';

let chromium: Chromium;
let ui: UiPage | undefined;

beforeAll(async () => {
  chromium = await launchChromium();
});
beforeEach(() => resetService());
afterAll(() => chromium.close());
afterEach(() => {
  expect(ui?.pageErrors).toEqual([]);
  expect(ui?.consoleLines.filter((line) => !line.startsWith('error: Failed to load resource'))).toEqual([]);
  ui = undefined;
});

const usageRequests = async () => (await requestsTo('/api/billing/status')).length;

const UPDATE = { rid: 7, currentVersion: '1.0.0', version: '1.0.1', date: null, body: 'Fixes' };

describe('the update flow', () => {
  it('shows the download, the bar, installing and restarting over whatever was shown', async () => {
    ui = await chromium.open({ update: UPDATE });
    const { page } = ui;
    await expect.poll(() => page.getByRole('heading', { level: 1 }).textContent()).toBe('Updating Lucidra');
    expect(await page.getByText('Downloading v1.0.1...').count()).toBe(1);
    expect(await page.getByRole('progressbar').count()).toBe(0);

    const [download] = await ui.calls('updater.download_and_install');
    expect(download.args.rid).toBe(7);
    const channel = download.args.channel as string;
    const fill = () => page.locator('.progress-fill').evaluate((element) => (element as HTMLElement).style.width);

    await ui.deliver({ channel, payload: { event: 'Started', data: { contentLength: 1000 } } });
    await ui.deliver({ channel, payload: { event: 'Progress', data: { chunkLength: 400 } } });
    await expect.poll(fill).toBe('40%');
    await ui.deliver({ channel, payload: { event: 'Progress', data: { chunkLength: 400 } } });
    await expect.poll(fill).toBe('80%');
    await ui.deliver({ channel, payload: { event: 'Progress', data: { chunkLength: 400 } } });
    await expect.poll(fill).toBe('100%');
    await ui.deliver({ channel, payload: { event: 'Finished' } });
    await expect.poll(() => page.getByText('Installing...').count()).toBe(1);

    await page.evaluate(() => window.__standIn.finishDownload(true));
    await expect.poll(() => ui!.calls('process.restart')).toHaveLength(1);
    expect(await page.getByText('Restarting...').count()).toBe(1);
  });

  it('without a length shows no bar and goes straight to installing', async () => {
    ui = await chromium.open({ update: UPDATE });
    await expect.poll(() => ui!.calls('updater.download_and_install')).toHaveLength(1);
    const channel = (await ui.calls('updater.download_and_install'))[0].args.channel as string;
    await ui.deliver({ channel, payload: { event: 'Started', data: { contentLength: null } } });
    await ui.deliver({ channel, payload: { event: 'Progress', data: { chunkLength: 500 } } });
    await ui.deliver({ channel, payload: { event: 'Finished' } });
    await expect.poll(() => ui!.page.getByText('Installing...').count()).toBe(1);
    expect(await ui.page.getByRole('progressbar').count()).toBe(0);
  });

  it('a failed install falls back silently to the screen it covered, built afresh', async () => {
    const token = await desktopToken(SIGN_IN_ADDRESS);
    ui = await chromium.open({
      update: UPDATE,
      holdCheck: true,
      storage: JSON.stringify({ state: { isSignedIn: true, hasSeenWelcome: true }, version: 0 }),
      token,
    });
    const { page } = ui;
    await page.getByRole('button', { name: 'Open Lucidra Now' }).click();
    await expect.poll(usageRequests).toBe(1);

    await page.evaluate(() => window.__standIn.releaseCheck());
    await expect.poll(() => page.getByRole('heading', { level: 1 }).textContent()).toBe('Updating Lucidra');
    await page.evaluate(() => window.__standIn.finishDownload(false));
    // The panel comes back as a new one: it loads its figures again.
    await expect.poll(() => page.getByTestId('usage').count()).toBe(1);
    await expect.poll(usageRequests).toBe(2);
    expect(await ui.calls('process.restart')).toEqual([]);
  });

  it('a refused check (the settings window) shows nothing', async () => {
    ui = await chromium.open({ update: UPDATE, refuse: ['updater.check', 'event.listen'], hash: '/settings' });
    await expect.poll(() => ui!.calls('updater.check')).toHaveLength(1);
    expect(await ui.page.getByRole('heading', { level: 1 }).textContent()).toBe('Welcome to Lucidra');
    expect(await ui.calls('updater.download_and_install')).toEqual([]);
  });
});
