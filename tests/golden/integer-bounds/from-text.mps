NAME                 m
ROWS
 N  OBJROW            
 L  r_1               
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    b         OBJROW    -1
    b         r_1       1
    j         OBJROW    -1
    j         r_1       1
    k         OBJROW    -1
    k         r_1       1
    MARKER    'MARKER'                 'INTEND'
    x         OBJROW    -1
    x         r_1       1
RHS
    RHS       r_1       10
BOUNDS
 FX BOUND     b         0
 LI BOUND     j         -2
 UI BOUND     j         3
 MI BOUND     k       
 UI BOUND     k         1
 LO BOUND     x         0
 UP BOUND     x         1.5
ENDATA
