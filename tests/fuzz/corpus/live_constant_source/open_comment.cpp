int a = M(5);
/* open
