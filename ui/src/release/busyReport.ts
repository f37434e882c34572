// Tells the host while the page has work under way that letting the page go would cut off:
// requests to the service and a reading aloud. The host lets a hidden page go only once it has
// none.

export interface BusyReport {
  /** Runs `work` (a request), counted as busy until it settles. */
  during<T>(work: () => Promise<T>): Promise<T>;
  setReading(speaking: boolean): void;
}

export function createBusyReport(tell: (busy: boolean) => Promise<unknown>): BusyReport {
  let requests = 0;
  let reading = false;
  let told = false;
  const update = () => {
    const busy = requests > 0 || reading;
    if (busy === told) return;
    told = busy;
    // A refusal (the settings window may not say so) changes nothing.
    tell(busy).catch(() => undefined);
  };
  return {
    during: async (work) => {
      requests++;
      update();
      try {
        return await work();
      } finally {
        requests--;
        update();
      }
    },
    setReading: (speaking) => {
      reading = speaking;
      update();
    },
  };
}
