NAME                 m
OBJSENSE
    MAX
ROWS
 N  OBJROW            
 L  c_1               
COLUMNS
    x         OBJROW    1
    x         c_1       1
    y         OBJROW    2
    y         c_1       1
    z         OBJROW    3
    z         c_1       1
RHS
    RHS       c_1       10
BOUNDS
 LO BOUND     x         0
 UP BOUND     x         4
 LO BOUND     y         0
 UP BOUND     y         4
 LO BOUND     z         0
 UP BOUND     z         4
SOS
 S1 s1_1              
              z         3
              x         1
              y         2
ENDATA
