import { useEffect, useState } from 'preact/hooks';
import { runUpdateFlow } from '../api/updateFlow';
import { updater } from '../bridge';

export interface UpdateProgress {
  updating: boolean;
  status: string;
  progress: number;
}

/** Checks for an update once when the page starts (if `check`), and follows its download and install. */
export function useUpdateFlow(check = true): UpdateProgress {
  const [updating, setUpdating] = useState(false);
  const [status, setStatus] = useState('');
  const [progress, setProgress] = useState(0);
  useEffect(() => {
    if (check) void runUpdateFlow(updater, { setUpdating, setStatus, setProgress });
  }, []);
  return { updating, status, progress };
}
