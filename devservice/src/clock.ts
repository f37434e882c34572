// The service's time. Tests move it (for token expiry and month boundaries) through the control
// path; it keeps running from the time it was set to.

export class Clock {
  private offsetMs = 0;

  now(): number {
    return Date.now() + this.offsetMs;
  }

  set(at: number | null): void {
    this.offsetMs = at === null ? 0 : at - Date.now();
  }

  // The calendar month (UTC) that usage is counted in, as "YYYY-MM".
  month(at = this.now()): string {
    return new Date(at).toISOString().slice(0, 7);
  }
}
