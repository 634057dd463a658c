NAME                 m
ROWS
 N  OBJROW            
 G  c_1               
 E  r_1               
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    x         OBJROW    2
    x         r_1       1
    x         c_1       1
    y         OBJROW    1
    y         r_1       1
    y         c_1       1
    MARKER    'MARKER'                 'INTEND'
RHS
    RHS       OBJROW    -3
    RHS       c_1       1
    RHS       r_1       1
RANGES
    RNG       r_1       3
BOUNDS
 LI BOUND     x         0
 UI BOUND     x         5
 BV BOUND     y         1
ENDATA
