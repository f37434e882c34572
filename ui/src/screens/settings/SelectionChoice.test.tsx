import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, beforeEach, expect, it } from 'vitest';
import { readUseSelection } from '../../selection/selectionSetting';
import { SelectionChoice } from './SelectionChoice';

beforeEach(() => localStorage.clear());
afterEach(cleanup);

it('"Use the selected text" starts on, and each change is stored at once', () => {
  render(<SelectionChoice />);
  const box = screen.getByRole('checkbox', { name: 'Use the selected text' }) as HTMLInputElement;
  expect(box.checked).toBe(true);
  fireEvent.click(box);
  expect(box.checked).toBe(false);
  expect(readUseSelection()).toBe(false);
  fireEvent.click(box);
  expect(readUseSelection()).toBe(true);
});

it('shows the stored choice', () => {
  localStorage.setItem('lucidra-selection-fill', '{"state":{"useSelection":false},"version":0}');
  render(<SelectionChoice />);
  expect((screen.getByRole('checkbox', { name: 'Use the selected text' }) as HTMLInputElement).checked).toBe(false);
});
