[playlist]
File1=http://127.0.0.1:8000/live
Title1=Radyo X
Length1=-1
