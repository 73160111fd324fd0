// Placeholder so the support library is never empty; the headless fixture joins it.
