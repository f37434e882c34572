// Answers that tests queue for a path: served instead of the real one, once each, in order.

export interface ScriptedAnswer {
  // Only requests with this method take the answer; any method when absent.
  method?: string;
  // The status to answer with; absent means "after the delay, answer as usual".
  status?: number;
  body?: unknown;
  contentType?: string;
  headers?: Record<string, string>;
  delayMs: number;
  // Close the connection without answering.
  drop: boolean;
}

export class Scripts {
  private queues = new Map<string, ScriptedAnswer[]>();

  add(path: string, answer: ScriptedAnswer, times: number): void {
    const queue = this.queues.get(path) ?? [];
    for (let i = 0; i < times; i += 1) queue.push(answer);
    this.queues.set(path, queue);
  }

  take(method: string, path: string): ScriptedAnswer | undefined {
    const queue = this.queues.get(path);
    const index = queue?.findIndex((answer) => answer.method === undefined || answer.method === method) ?? -1;
    if (index < 0) return undefined;
    const [answer] = queue!.splice(index, 1);
    if (queue!.length === 0) this.queues.delete(path);
    return answer;
  }

  pending(): Record<string, ScriptedAnswer[]> {
    return Object.fromEntries(this.queues);
  }

  clear(): void {
    this.queues.clear();
  }
}
