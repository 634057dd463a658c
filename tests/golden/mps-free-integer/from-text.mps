NAME                 m
ROWS
 N  OBJROW            
 L  c_1               
COLUMNS
    MARKER    'MARKER'                 'INTORG'
    b         OBJROW    -1
    MARKER    'MARKER'                 'INTEND'
    w         OBJROW    0
    MARKER    'MARKER'                 'INTORG'
    z         OBJROW    -1
    z         c_1       2
    MARKER    'MARKER'                 'INTEND'
RHS
    RHS       c_1       3
BOUNDS
 BV BOUND     b         1
 MI BOUND     w       
 PL BOUND     w       
 MI BOUND     z       
 PL BOUND     z       
ENDATA
