// A small W3C WebDriver client for WebKitWebDriver attached to the running program.
export class WebDriver {
  private constructor(private readonly base: string, readonly sessionId: string) {}

  static async attach(port: number): Promise<WebDriver> {
    const base = `http://127.0.0.1:${port}`;
    const value = await request(base, 'POST', '/session', { capabilities: { alwaysMatch: {} } });
    return new WebDriver(base, value.sessionId);
  }

  private cmd(method: string, path: string, body?: unknown) {
    return request(this.base, method, `/session/${this.sessionId}${path}`, body);
  }

  // Runs a function body in the page; `arguments` holds args.
  execute<T = unknown>(script: string, ...args: unknown[]): Promise<T> {
    return this.cmd('POST', '/execute/sync', { script, args });
  }

  // Runs an async function body in the page: call the last argument with the result.
  executeAsync<T = unknown>(script: string, ...args: unknown[]): Promise<T> {
    return this.cmd('POST', '/execute/async', { script, args });
  }

  async findElement(css: string): Promise<string> {
    const value = await this.cmd('POST', '/element', { using: 'css selector', value: css });
    return Object.values(value)[0] as string;
  }

  async click(css: string): Promise<void> {
    await this.cmd('POST', `/element/${await this.findElement(css)}/click`, {});
  }

  async text(css: string): Promise<string> {
    return this.cmd('GET', `/element/${await this.findElement(css)}/text`);
  }

  async screenshot(): Promise<Buffer> {
    return Buffer.from(await this.cmd('GET', '/screenshot'), 'base64');
  }

  windowHandles(): Promise<string[]> {
    return this.cmd('GET', '/window/handles');
  }

  switchTo(handle: string): Promise<void> {
    return this.cmd('POST', '/window', { handle });
  }

  // Moves into the frame element found by `css`, or back to the top frame with null.
  async switchToFrame(css: string | null): Promise<void> {
    const id = css === null ? null : { 'element-6066-11e4-a52e-4f735466cecf': await this.findElement(css) };
    await this.cmd('POST', '/frame', { id });
  }

  async close(): Promise<void> {
    await request(this.base, 'DELETE', `/session/${this.sessionId}`).catch(() => {});
  }
}

async function request(base: string, method: string, path: string, body?: unknown): Promise<any> {
  const response = await fetch(base + path, {
    method,
    headers: body === undefined ? {} : { 'content-type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const json = (await response.json()) as { value: any };
  if (!response.ok) {
    const v = json.value ?? {};
    throw new Error(`WebDriver ${method} ${path}: ${v.error ?? response.status}: ${v.message ?? ''}`);
  }
  return json.value;
}
