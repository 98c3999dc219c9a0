int a = M(5); /* M(1) */ double b = M(2.5f) + M1(-0x1F);
const char* s = M("a\"b\n"); // M(3)
int c = M(KEY);
