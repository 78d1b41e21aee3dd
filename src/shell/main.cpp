// Entry point; filled in with the shell.
int main() { return 0; }
