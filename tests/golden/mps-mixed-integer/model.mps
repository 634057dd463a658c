NAME                 m
ROWS
 N  OBJROW            
 G  c                 
 E  r                 
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    x         OBJROW    2
    x         r         1
    x         c         1
    y         OBJROW    1
    y         r         1
    y         c         1
    MARKER    'MARKER'                 'INTEND'
RHS
    RHS       OBJROW    -3
    RHS       c         1
    RHS       r         1
RANGES
    RNG       r         3
BOUNDS
 LI BOUND     x         0
 UI BOUND     x         5
 BV BOUND     y         1
ENDATA
