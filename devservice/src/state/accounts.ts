// Accounts (by email) with their plan, monthly usage and desktop tokens. Kept in memory and,
// given a file, saved after every change so that accounts survive restarts.
import { isPlan, type PlanName } from '../plans.ts';
import { loadJson, saveJson } from './persist.ts';
import { digest, newToken } from './tokens.ts';

export interface Account {
  email: string;
  plan: PlanName;
  // Simplifications per calendar month, keyed "YYYY-MM".
  usage: Record<string, number>;
}

interface Saved {
  accounts: Account[];
  // Desktop token digest → email.
  desktopTokens: Record<string, string>;
}

export class Accounts {
  private byEmail = new Map<string, Account>();
  private desktopTokens = new Map<string, string>();

  constructor(private readonly file: string | null) {
    if (file) this.load(file);
  }

  get(email: string): Account | undefined {
    return this.byEmail.get(normaliseEmail(email));
  }

  getOrCreate(email: string): Account {
    const key = normaliseEmail(email);
    let account = this.byEmail.get(key);
    if (!account) {
      account = { email: key, plan: 'free', usage: {} };
      this.byEmail.set(key, account);
      this.save();
    }
    return account;
  }

  list(): Account[] {
    return [...this.byEmail.values()];
  }

  update(email: string, change: { plan?: PlanName; usage?: { month: string; count: number } }): Account {
    const account = this.getOrCreate(email);
    if (change.plan) account.plan = change.plan;
    if (change.usage) account.usage[change.usage.month] = change.usage.count;
    this.save();
    return account;
  }

  usageIn(account: Account, month: string): number {
    return account.usage[month] ?? 0;
  }

  countUse(account: Account, month: string): void {
    account.usage[month] = this.usageIn(account, month) + 1;
    this.save();
  }

  issueDesktopToken(email: string): string {
    const account = this.getOrCreate(email);
    const token = newToken('ldt_');
    this.desktopTokens.set(digest(token), account.email);
    this.save();
    return token;
  }

  byDesktopToken(token: string): Account | undefined {
    const email = this.desktopTokens.get(digest(token));
    return email === undefined ? undefined : this.byEmail.get(email);
  }

  clear(): void {
    this.byEmail.clear();
    this.desktopTokens.clear();
    this.save();
  }

  private load(file: string): void {
    const saved = loadJson(file) as Partial<Saved> | undefined;
    if (saved === undefined) return;
    for (const account of saved.accounts ?? []) {
      if (typeof account?.email !== 'string' || !isPlan(account.plan)) continue;
      this.byEmail.set(account.email, { email: account.email, plan: account.plan, usage: { ...account.usage } });
    }
    for (const [key, email] of Object.entries(saved.desktopTokens ?? {})) {
      if (this.byEmail.has(email)) this.desktopTokens.set(key, email);
    }
  }

  private save(): void {
    if (!this.file) return;
    const saved: Saved = { accounts: this.list(), desktopTokens: Object.fromEntries(this.desktopTokens) };
    saveJson(this.file, saved);
  }
}

export function normaliseEmail(email: string): string {
  return email.trim().toLowerCase();
}

export function isEmail(value: unknown): value is string {
  return typeof value === 'string' && value.trim().length <= 254 && /^[^\s@]+@[^\s@]+$/.test(value.trim());
}
